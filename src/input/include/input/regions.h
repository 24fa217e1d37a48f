// The pointer's item regions in print space (x -16 left .. 16 right, y 12 top .. -12 bottom). Every test is
// strict, and slanted edges are lines py = k px + m that the pointer must lie above or below. The same
// regions serve hovering (the pointer handler) and clicking (the mouse handler).
#pragma once

#include <cstdint>
#include <optional>

struct PointerPos {
    long double x = 0, y = 0;
};

struct SlantedEdge {
    long double k = 0, m = 0;
    bool above = true; // py > k px + m, else py < k px + m
};

struct Region {
    long double x0, x1, y0, y1; // open box; +-1e9 for no bound
    SlantedEdge edges[2] = {};
    int edgeCount = 0;

    bool contains(const PointerPos& p) const;
};

// The main menu's item 1..8 under the pointer, or 0.
int MainMenuItemAt(const PointerPos& p);

// Regions of the screens, in the order they are tested.
enum class ScreenRegion {
    StartBack,
    StartStart,
    Difficulty0,
    Difficulty1,
    Difficulty2,
    OptTab1,
    OptTab2,
    OptTab3,
    OptRow1,
    OptResLeft,
    OptResRight,
    OptDepthLeft,
    OptDepthRight,
    OptRow2,
    OptRow3,
    OptRow4,
    OptRow5,
    OptApply,
    OptMusic,
    OptEffects,
    OptKeys1,
    OptKeys2,
    OptKeys3,
    OptKeys4,
    OptKeys5,
    OptKeys6,
    OptDefaults,
    HelpLeft,
    HelpRight,
    QuestionYes,
    QuestionNo,
    ScoresClear,
    ScoresWorld,
    ScoresTab1,
    ScoresTab2,
    ScoresTab3,
    InGameYes,
    InGameNo,
    EntryName,
    EntryCountry,
    EntryOk,
    EntryCancel,
    ShipPrevious,
    ShipGoOn,
    ShipNext,
};
bool InRegion(ScreenRegion region, const PointerPos& p);
