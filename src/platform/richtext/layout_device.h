#pragma once

#include <QPaintDevice>

// The resolution, in dots per inch, at which PageEngine lays documents out. Fonts are measured
// with their design metrics at this resolution, so rounding to whole dots costs at most a
// thousandth of a line.
inline constexpr double layoutDpi = 1200.0;

// A paint device that does nothing but give a document layout that resolution.
QPaintDevice& layoutDevice();

// The metrics of a device that is there only for its resolution (a layout measures fonts for
// it): `dpi` dots per inch, `size` dots wide and high, 32-bit colour, no pixel-ratio scaling.
int resolutionMetric(QPaintDevice::PaintDeviceMetric metric, int dpi, int size);
