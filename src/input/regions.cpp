// The pointer's regions of the main menu's items and of every screen, as boxes in print space cut by up to
// two slanted edges (the menus' items are drawn leaning).
#include "input/regions.h"

#include <iterator>

namespace {

constexpr long double kInf = 1e9L;

constexpr SlantedEdge above(long double k, long double m) {
    return {k, m, true};
}
constexpr SlantedEdge below(long double k, long double m) {
    return {k, m, false};
}

constexpr Region box(long double x0, long double x1, long double y0, long double y1) {
    return {x0, x1, y0, y1, {}, 0};
}
constexpr Region slanted(long double x0, long double x1, long double y0, long double y1, SlantedEdge a) {
    return {x0, x1, y0, y1, {a}, 1};
}
constexpr Region slanted(long double x0, long double x1, long double y0, long double y1, SlantedEdge a,
                         SlantedEdge b) {
    return {x0, x1, y0, y1, {a, b}, 2};
}

constexpr Region kMainMenuItems[8] = {
    slanted(-15.2L, kInf, 9.4L, 11.4L, above(0.56L, 14.8L)),
    slanted(-kInf, kInf, 9.4L, 11.4L, above(0.28L, 10.2L), below(0.56L, 14.8L)),
    slanted(-15.2L, kInf, 7.6L, 9.4L, above(1.2L, 21)),
    slanted(-kInf, kInf, 7.6L, 9.4L, above(0.48L, 10.8L), below(1.2L, 21)),
    slanted(-15.2L, kInf, 5.3L, 7.6L, above(1.77L, 27.4L)),
    slanted(-kInf, kInf, 5.3L, 7.6L, above(0.7L, 12), below(1.77L, 27.4L)),
    slanted(-kInf, 15.5L, -8.43L, -5.6L, below(0.9L, -17.7L)),
    slanted(7.94L, 15.5L, -11.3L, -8.8L, below(0.37L, -12.4L)),
};

// In the order of ScreenRegion. Neighbouring regions share their bounds, and the bounds are strict, so a
// pointer on a shared bound is over neither.
constexpr Region kScreenRegions[] = {
    box(-6, -0.4L, -6.2L, -4.7L),                                              // game start: back
    box(0.9L, 6.6L, -6.2L, -4.7L),                                             // start
    slanted(-6.5L, -2, -4, kInf, below(0.64L, 1.69L)),                         // difficulty 0
    slanted(-2, 2.46L, -kInf, kInf, above(0.44L, -3.1L), below(0.27L, 0.94L)), // difficulty 1
    slanted(2.46L, 7.1L, -kInf, 1.6L, above(0.54L, -3.3L)),                    // difficulty 2
    slanted(-kInf, kInf, 0.7L, 2.3L, below(2, 16.5L), below(-2, -3.7L)),       // options tabs
    slanted(-kInf, kInf, 0.7L, 2.3L, above(-2, -3.7L), above(2, -3.1L)),
    slanted(-kInf, kInf, 0.7L, 2.3L, below(2, -3.1L), below(-3.2L, 24)),
    box(-6.7L, 6.2L, -0.3L, 0.55L), // page 1: row 1
    box(1.5L, 2.7L, -1.7L, -0.5L),  // resolution arrows
    box(5.8L, 7.1L, -1.7L, -0.5L),
    box(1.5L, 2.7L, -3, -1.9L), // depth arrows
    box(5.8L, 7.1L, -3, -1.9L),
    box(-6.7L, 6.2L, -1.7L, -0.5L), // rows 2..5
    box(-6.7L, 6.2L, -3, -1.9L),
    box(-6.7L, 6.2L, -4, -3.1L),
    box(-6.7L, 6.2L, -5.1L, -4.1L),
    box(-1.8L, 2.5L, -6.6L, -5.3L), // apply
    box(-2.3L, 7.4L, -2.2L, -0.3L), // page 2: music
    box(-2.3L, 7.4L, -4.5L, -2.9L), // effects
    box(-4.5L, 5.4L, -1, -0.23L),   // page 3: rows 1..6
    box(-4.5L, 5.4L, -1.98L, -1),
    box(-4.5L, 5.4L, -2.8L, -1.98L),
    box(-4.5L, 5.4L, -3.7L, -2.8L),
    box(-4.5L, 5.4L, -4.5L, -3.7L),
    box(-4.5L, 5.4L, -5.4L, -4.5L),
    box(-1.9L, 2.5L, -6.8L, -5.6L), // defaults
    box(-5, 0.2L, -5.7L, -4.2L),    // help arrows
    box(0.2L, 5.3L, -5.7L, -4.2L),
    box(-4.8L, 0, -5.3L, -4), // quit and clear questions
    box(0.5L, 5.2L, -5.3L, -4),
    box(-7.2L, -1.6L, -6.4L, -5.2L), // high scores: clear, world
    box(1.8L, 7.4L, -6.4L, -5.2L),
    box(-7.6L, -2.4L, 3.6L, 4.9L), // tabs
    box(-2.4L, 2.6L, 3.6L, 4.9L),
    box(2.6L, 7.6L, 3.6L, 4.9L),
    box(1, 4.88L, -3.8L, -2.4L), // in-game questions: yes, no
    box(-3.5L, 0.24L, -3.8L, -2.4L),
    box(-8.3L, 9.13L, -1.9L, 1), // name entry: name, country, OK, cancel
    box(-8.3L, 9.13L, -4.9L, -2.6L),
    box(-4.6L, 0.7L, -7.16L, -5.86L),
    box(0.7L, 6, -7.16L, -5.86L),
    box(-3.77L, -1.6L, -6.4L, -5.1L), // ship selection: previous, go on, next
    box(-1.6L, 1.9L, -6.4L, -5.1L),
    box(1.9L, 4, -6.4L, -5.1L),
};
static_assert(std::size(kScreenRegions) == static_cast<size_t>(ScreenRegion::ShipNext) + 1);

} // namespace

bool Region::contains(const PointerPos& p) const {
    if (!(p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1)) return false;
    for (int i = 0; i < edgeCount; ++i) {
        const long double line = edges[i].k * p.x + edges[i].m;
        if (edges[i].above ? !(p.y > line) : !(p.y < line)) return false;
    }
    return true;
}

int MainMenuItemAt(const PointerPos& p) {
    for (int i = 0; i < 8; ++i)
        if (kMainMenuItems[i].contains(p)) return i + 1;
    return 0;
}

bool InRegion(ScreenRegion region, const PointerPos& p) {
    return kScreenRegions[static_cast<size_t>(region)].contains(p);
}
