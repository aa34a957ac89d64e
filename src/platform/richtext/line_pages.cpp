/*
 * Zero-based: with pageHeight 1000, a 20-high line whose top is at 1995 has its middle at 2005, so
 * it is on page 2.
 */
#include "platform/richtext/line_pages.h"

#include <algorithm>
#include <cmath>

int pageOfLine(double top, double height, double pageHeight) {
    if (pageHeight <= 0) {
        return 0;
    }
    const double middle = top + std::clamp(height, 0.0, pageHeight) / 2;
    return std::max(0, static_cast<int>(std::floor(middle / pageHeight)));
}
