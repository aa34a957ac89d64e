#include "report/band_content.h"

#include "report/overloaded.h"

#include <algorithm>
#include <map>

namespace report {

namespace {

void moveOp(PageOp& op, double dy) {
    std::visit(Overloaded{
                   [dy](TextOp& text) { text.baseline += dy; },
                   [dy](ImageOp& image) { image.box.y += dy; },
                   [dy](LineOp& line) {
                       line.y1 += dy;
                       line.y2 += dy;
                   },
                   [dy](RectOp& rect) { rect.box.y += dy; },
               },
               op);
}

void moveItem(BandItem& item, double dy) {
    std::visit(Overloaded{
                   [dy](PageOp& op) { moveOp(op, dy); },
                   [dy](PendingText& pending) { pending.box.y += dy; },
               },
               item.content);
    item.top += dy;
    item.bottom += dy;
}

// The part of a breakable operation between `from` and `to` (band coordinates). Only
// rectangles and vertical lines are breakable.
PageOp clipped(const PageOp& op, double from, double to) {
    PageOp part = op;
    std::visit(Overloaded{
                   [](TextOp&) {},
                   [](ImageOp&) {},
                   [&](LineOp& line) {
                       line.y1 = std::clamp(line.y1, from, to);
                       line.y2 = std::clamp(line.y2, from, to);
                   },
                   [&](RectOp& rect) {
                       const double top = std::max(rect.box.y, from);
                       const double bottom = std::min(rect.box.y + rect.box.height, to);
                       rect.box.y = top;
                       rect.box.height = bottom - top;
                   },
               },
               part);
    return part;
}

} // namespace

void BandContent::moveDown(double dy) {
    for (BandItem& item : items) {
        moveItem(item, dy);
    }
}

double BandContent::cutAt(double room) const {
    // The cut moves up past every unbreakable item it would go through.
    const auto clear = [this](double cut) {
        bool moved = true;
        while (moved && cut > tolerance) {
            moved = false;
            for (const BandItem& item : items) {
                if (!item.breakable && item.top < cut - tolerance &&
                    item.bottom > cut + tolerance) {
                    cut = item.top;
                    moved = true;
                }
            }
        }
        return cut;
    };
    const double plain = clear(std::min(room, height));
    // Then up again while a text would keep one line alone on either side of it.
    std::map<int, std::vector<double>> lineTops; // of each text, in the order of its lines
    for (const BandItem& item : items) {
        if (item.paragraph >= 0) {
            lineTops[item.paragraph].push_back(item.top);
        }
    }
    double cut = plain;
    bool moved = true;
    while (moved && cut > tolerance) {
        moved = false;
        for (const auto& [paragraph, tops] : lineTops) {
            const auto above = static_cast<std::size_t>(std::count_if(
                tops.begin(), tops.end(), [cut](double top) { return top < cut - tolerance; }));
            const std::size_t below = tops.size() - above;
            if (above == 0 || below == 0 || (above >= 2 && below >= 2)) {
                continue;
            }
            const double next = above >= 3 && below == 1 ? tops[above - 1] : tops.front();
            cut = clear(next);
            moved = true;
            break;
        }
    }
    if (cut <= tolerance) {
        cut = plain; // better a lone line than nothing on the page
    }
    // A cut above every line, picture and bar code would leave only slivers of boxes.
    const bool anyWhole = std::any_of(items.begin(), items.end(),
                                      [](const BandItem& item) { return !item.breakable; });
    const bool wholeAbove = std::any_of(items.begin(), items.end(), [cut](const BandItem& item) {
        return !item.breakable && item.bottom <= cut + tolerance;
    });
    return cut > tolerance && (wholeAbove || !anyWhole) ? cut : 0;
}

BandContent BandContent::takeTop(double cut) {
    // A box cut in two goes on at the top of the next page with the room its content had
    // below its top edge, so that the first line carried over does not touch the edge.
    double pad = 0;
    for (const BandItem& box : items) {
        if (!box.breakable || box.top >= cut - tolerance || box.bottom <= cut + tolerance) {
            continue;
        }
        const auto* rect = std::get_if<RectOp>(&std::get<PageOp>(box.content));
        if (rect == nullptr) {
            continue;
        }
        double inner = cut - box.top;
        for (const BandItem& item : items) {
            if (!item.breakable && item.top >= box.top - tolerance && item.bottom <= box.bottom &&
                std::holds_alternative<PageOp>(item.content)) {
                inner = std::min(inner, item.top - box.top);
            }
        }
        pad = std::max(pad, inner);
    }

    BandContent top;
    top.height = cut;
    std::vector<BandItem> rest;
    for (BandItem& item : items) {
        if (item.bottom <= cut + tolerance) {
            top.items.push_back(std::move(item));
        } else if (item.top >= cut - tolerance || !item.breakable) {
            rest.push_back(std::move(item));
        } else {
            // A breakable item across the cut: its upper part stays, the rest goes on, starting
            // `pad` above the cut.
            const PageOp& op = std::get<PageOp>(item.content);
            top.items.push_back({clipped(op, item.top, cut), item.top, cut, true});
            const double from = std::max(item.top, cut - pad);
            BandItem lower{clipped(op, from, item.bottom), from, item.bottom, true};
            rest.push_back(std::move(lower));
        }
    }
    items = std::move(rest);
    height = std::max(0.0, height - cut + pad);
    moveDown(pad - cut);
    return top;
}

} // namespace report
