#pragma once

#include <QIcon>
#include <QString>

// A picture of the desktop's icon theme by its standard name ("document-print"), with the
// Breeze theme (breeze-icon-theme) wherever the desktop has none: platforms without a theme
// of their own (offscreen, a bare X server) and themes that lack the name. The themes are
// looked up in the icons folders of the system's data folders.
QIcon themeIcon(const QString& name);
