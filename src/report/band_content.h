#pragma once

#include "report/page_ops.h"

#include <variant>
#include <vector>

namespace report {

// A text whose value is only known at the end of the run (it prints the page count): a place
// held in its box until then. `index` names it for the engine.
struct PendingText {
    int index = 0;
    Box box;
};

// One thing a laid-out band draws, with the stretch of the band it covers from `top` to
// `bottom` (mm from the band's top). A breakable item (a rectangle, a vertical line) may be
// cut where a page ends and go on at the top of the next; any other item (a line of text, a
// picture, a bar code) moves whole to the next page when a page end would cut it.
struct BandItem {
    std::variant<PageOp, PendingText> content;
    double top = 0;
    double bottom = 0;
    bool breakable = false;
    int paragraph = -1; // the lines of one text share a number: see cutAt
};

// A band laid out for one record: its items in millimetres from the band's top (x already on
// the page), and its height after growing.
struct BandContent {
    double height = 0;
    std::vector<BandItem> items;

    // Moves every item down by `dy` mm (up when negative).
    void moveDown(double dy);

    // The lowest height, at most `room`, at which the band can be cut without cutting an
    // unbreakable item and, where it can, without leaving a single line of a text on either
    // side (a text of fewer than four lines then moves whole); 0 when nothing fits in `room`.
    double cutAt(double room) const;

    // Takes the part above `cut` (as cutAt gives it) out of this band, which keeps the rest,
    // moved up to start at 0. Breakable items that reach across the cut are split in two.
    BandContent takeTop(double cut);
};

} // namespace report
