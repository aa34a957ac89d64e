#include "support/sample_pdf.h"

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

double sampleBarTop(int index) {
    return 200.0 + 120.0 * index;
}

QString writeSamplePdf(const QString& path, const QStringList& pageTexts, const QPageSize& size) {
    QPdfWriter writer(path);
    writer.setPageSize(size);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72); // one device pixel per point
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw std::runtime_error("cannot write the sample PDF");
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    for (int index = 0; index < pageTexts.size(); ++index) {
        if (index > 0) {
            writer.newPage();
        }
        painter.drawText(QPointF(40, 60), pageTexts[index]);
        painter.fillRect(QRectF(0, sampleBarTop(index), 10000, 40), Qt::black);
    }
    painter.end();
    return path;
}

double firstDarkRow(const QImage& image) {
    const int x = image.width() / 2;
    for (int y = 0; y < image.height(); ++y) {
        if (qGray(image.pixel(x, y)) < 80) {
            return static_cast<double>(y) / image.height();
        }
    }
    return -1.0;
}
