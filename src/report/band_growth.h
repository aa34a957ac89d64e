#pragma once

#include "report/layout.h"

#include <vector>

namespace report {

// The room an element takes in its band (mm from the band's top-left corner).
struct Extent {
    double left = 0, right = 0, top = 0, bottom = 0;
    bool frame =
        false;         // a rectangle or a vertical line: stretches with what grows above its bottom
    bool shown = true; // false: the element is left out; it neither moves nor pushes anything
};

Extent extentOf(const Element& element);
std::vector<Extent> extentsOf(const std::vector<Element>& elements);

// How far each element of a band moves down when texts in it grow (mm): its top, and its
// bottom (which differs from the top's only for frames, which stretch).
struct BandGeometry {
    std::vector<double> shifts;
    std::vector<double> bottomShifts;
    double heightGrowth = 0;
};

// Growth pushes down what lies below: an element moves by the most that the bottom of any
// element above it and overlapping it horizontally (its own column) has moved; a frame (a
// rectangle or a vertical line) has its bottom moved by the most that the bottom of anything
// ending inside its height, in any column, has moved, so boxes side by side keep one height.
// `extents` are the elements where they are drawn (elements left out are passed over);
// `growth` holds each element's own growth in mm (0 for all but grown texts); `bandHeight`
// is the band's designed height.
BandGeometry pushDown(const std::vector<Extent>& extents, double bandHeight,
                      const std::vector<double>& growth);

} // namespace report
