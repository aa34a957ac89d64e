#pragma once

class QPaintDevice;

// The resolution, in dots per inch, at which PageEngine lays documents out. Fonts are measured
// with their design metrics at this resolution, so rounding to whole dots costs at most a
// thousandth of a line.
inline constexpr double layoutDpi = 1200.0;

// A paint device that does nothing but give a document layout that resolution.
QPaintDevice& layoutDevice();
