#pragma once

#include "report/band_growth.h"
#include "report/layout.h"

#include <vector>

namespace report {

// Gives the room of the band's hidden elements to the elements named to take it. `extents`
// are the band's elements as designed, with `shown` already false for those whose condition
// failed; the others' left and right edges are moved here.
//
// For each hidden element H with a condition, in band order, the first element T of its
// `collapseInto` that is shown takes its room: the room freed is H's width plus the gap
// between H and the nearest element beside it on T's side (on H's row, that is sharing some
// of its height), so the spacing on that side is kept. T widens towards H by that much, and
// every element lying wholly between T and H on H's row slides towards H by the same amount.
// A hidden element with no receiver shown leaves its room empty. Elements are only ever moved
// sideways and receivers only ever widen: nothing shown becomes narrower.
void closeUpHidden(std::vector<Extent>& extents, const std::vector<Condition>& conditions);

} // namespace report
