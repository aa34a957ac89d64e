/*
 * Gives the widths of hidden elements to their receivers by moving left and right edges in place.
 * Conditions are taken in order, so each one sees the edges that earlier ones moved. A hidden
 * element whose room was given away is marked gone; after that it neither limits a gap nor slides.
 * The receiver's position decides the side: a receiver wholly to the right widens leftwards, and
 * one wholly to the left widens rightwards.
 */
#include "report/band_visibility.h"

#include <algorithm>

namespace report {

namespace {

// Two extents share a row when their heights overlap by more than tolerance; merely touching does
// not count.
bool shareHeight(const Extent& a, const Extent& b) {
    return a.top < b.bottom - tolerance && b.top < a.bottom - tolerance;
}

} // namespace

void closeUpHidden(std::vector<Extent>& extents, const std::vector<Condition>& conditions) {
    // Elements whose room was given away no longer stand beside anything.
    std::vector<bool> gone(extents.size(), false);
    for (const Condition& condition : conditions) {
        const std::size_t hidden = condition.element;
        if (extents[hidden].shown) {
            continue;
        }
        const auto receiver =
            std::find_if(condition.collapseInto.begin(), condition.collapseInto.end(),
                         [&extents](std::size_t i) { return extents[i].shown; });
        if (receiver == condition.collapseInto.end()) {
            continue;
        }
        const Extent h = extents[hidden];
        Extent& t = extents[*receiver];
        const bool towardsRight = t.left >= h.right - tolerance;
        if (!towardsRight && t.right > h.left + tolerance) {
            continue; // overlapping: no side to close up from
        }
        gone[hidden] = true;
        const auto onRow = [&](std::size_t i) { return !gone[i] && shareHeight(extents[i], h); };
        // The gap on the receiver's side: to the nearest element there (the receiver at most).
        double gap = towardsRight ? t.left - h.right : h.left - t.right;
        for (std::size_t i = 0; i < extents.size(); ++i) {
            const Extent& e = extents[i];
            if (!onRow(i)) {
                continue;
            }
            if (towardsRight && e.left >= h.right - tolerance) {
                gap = std::min(gap, e.left - h.right);
            } else if (!towardsRight && e.right <= h.left + tolerance) {
                gap = std::min(gap, h.left - e.right);
            }
        }
        // Example: H at 50-70, the receiver at 80-100 and an element at 75-78 on H's row. The gap
        // is 5, so 25 mm are freed. The element slides to 50-53 and the receiver's left edge moves
        // to 55, which keeps them 2 mm apart.
        const double freed = h.right - h.left + std::max(0.0, gap);
        for (std::size_t i = 0; i < extents.size(); ++i) {
            Extent& e = extents[i];
            if (i == *receiver || !onRow(i)) {
                continue;
            }
            if (towardsRight && e.left >= h.right - tolerance && e.right <= t.left + tolerance) {
                e.left -= freed;
                e.right -= freed;
            } else if (!towardsRight && e.right <= h.left + tolerance &&
                       e.left >= t.right - tolerance) {
                e.left += freed;
                e.right += freed;
            }
        }
        if (towardsRight) {
            t.left -= freed;
        } else {
            t.right += freed;
        }
    }
}

} // namespace report
