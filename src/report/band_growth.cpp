/*
 * Works out how far growing texts push the rest of a band down. extentOf reduces each element to
 * the rectangle it takes and marks rectangles and vertical lines as frames. pushDown then visits
 * the extents from the topmost designed bottom downwards, so every element that can push another
 * is settled first. A top moves with the moved bottoms above it in its own column, and a frame's
 * bottom also moves with those ending inside its height.
 */
#include "report/band_growth.h"

#include "report/overloaded.h"

#include <algorithm>

namespace report {

Extent extentOf(const Element& element) {
    return std::visit(Overloaded{
                          [](const TextElement& e) {
                              return Extent{e.box.x, e.box.x + e.box.width, e.box.y,
                                            e.box.y + e.box.height, false};
                          },
                          [](const ImageElement& e) {
                              return Extent{e.box.x, e.box.x + e.box.width, e.box.y,
                                            e.box.y + e.box.height, false};
                          },
                          [](const BarcodeElement& e) {
                              return Extent{e.box.x, e.box.x + e.box.width, e.box.y,
                                            e.box.y + e.box.height, false};
                          },
                          [](const LineElement& e) {
                              // The two ends may come in either order and give the same extent.
                              // Only a vertical line (equal x) is a frame, so any other line moves
                              // whole and never stretches.
                              return Extent{std::min(e.x1, e.x2), std::max(e.x1, e.x2),
                                            std::min(e.y1, e.y2), std::max(e.y1, e.y2),
                                            e.x1 == e.x2};
                          },
                          [](const RectElement& e) {
                              return Extent{e.box.x, e.box.x + e.box.width, e.box.y,
                                            e.box.y + e.box.height, true};
                          },
                      },
                      element);
}

std::vector<Extent> extentsOf(const std::vector<Element>& elements) {
    std::vector<Extent> extents;
    extents.reserve(elements.size());
    for (const Element& element : elements) {
        extents.push_back(extentOf(element));
    }
    return extents;
}

BandGeometry pushDown(const std::vector<Extent>& extents, double bandHeight,
                      const std::vector<double>& growth) {
    const std::size_t n = extents.size();
    // Designed bottoms upwards, frames after what ends where they do.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    // On equal bottoms non-frames come first, so a frame ending level with a text already sees
    // that text's growth.
    std::sort(order.begin(), order.end(), [&extents](std::size_t a, std::size_t b) {
        if (extents[a].bottom != extents[b].bottom) {
            return extents[a].bottom < extents[b].bottom;
        }
        return !extents[a].frame && extents[b].frame;
    });
    BandGeometry geometry;
    geometry.shifts.assign(n, 0.0);
    geometry.bottomShifts.assign(n, 0.0);
    std::vector<std::size_t> done;
    done.reserve(n);
    for (const std::size_t i : order) {
        const Extent& e = extents[i];
        // A hidden element keeps zero shifts and stays out of `done`, so it pushes nothing.
        if (!e.shown) {
            continue;
        }
        double top = 0;
        double bottom = 0;
        for (const std::size_t j : done) {
            const Extent& above = extents[j];
            const double moved = geometry.bottomShifts[j];
            // Example: a text at 5-10 mm grows 4 mm, so an element at 12-20 mm that overlaps it
            // horizontally moves down 4. Edges that only touch do not count as overlapping.
            if (above.bottom <= e.top + tolerance && above.left < e.right - tolerance &&
                e.left < above.right - tolerance) {
                top = std::max(top, moved);
            }
            // If that text also ends inside a frame spanning 2-15 mm, the frame's bottom moves 4
            // too, whatever column the text is in.
            if (above.bottom > e.top + tolerance && above.bottom <= e.bottom + tolerance) {
                bottom = std::max(bottom, moved);
            }
        }
        geometry.shifts[i] = top;
        geometry.bottomShifts[i] = e.frame ? std::max(top, bottom) : top + growth[i];
        done.push_back(i);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Elements lying below the designed band height do not make the band grow.
        if (extents[i].shown && extents[i].bottom <= bandHeight + tolerance) {
            geometry.heightGrowth = std::max(geometry.heightGrowth, geometry.bottomShifts[i]);
        }
    }
    return geometry;
}

} // namespace report
