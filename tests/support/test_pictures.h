#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// A picture of one colour encoded in `format` ("JPEG", "BMP", "PNG"), for logo and image
// tests that need real image files.
QByteArray pictureBytes(const char* format, QSize size = QSize(40, 20),
                        QColor colour = QColor(Qt::darkBlue));
