/*
 * Supplies a 1×1 image whose only use is its layout resolution, and the metric answers for any
 * device that exists only for a given resolution and size.
 */
#include "platform/richtext/layout_device.h"

#include <QImage>
#include <cmath>

QPaintDevice& layoutDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // 1200 / 0.0254 = 47244.09, stored as 47244 dots per metre; read back as dots per inch,
        // 47244 × 0.0254 ≈ 1199.998 rounds to 1200.
        const int dotsPerMetre = static_cast<int>(std::lround(layoutDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

int resolutionMetric(QPaintDevice::PaintDeviceMetric metric, int dpi, int size) {
    switch (metric) {
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
        return dpi;
    case QPaintDevice::PdmWidth:
    case QPaintDevice::PdmHeight:
        return size;
    case QPaintDevice::PdmWidthMM:
    case QPaintDevice::PdmHeightMM:
        // Millimetres are truncated: 1<<30 dots at 96 dpi give 284094190.
        return static_cast<int>(size * 25.4 / dpi);
    case QPaintDevice::PdmDepth:
        return 32;
    case QPaintDevice::PdmNumColors:
        return 0x7fffffff;
    case QPaintDevice::PdmDevicePixelRatio:
        return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}
