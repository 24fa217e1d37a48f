#include <gtest/gtest.h>

#include "input/regions.h"

namespace {
PointerPos at(long double x, long double y) {
    return {x, y};
}
} // namespace

TEST(PointerRegions, MainMenuItems) {
    struct Case {
        long double x, y;
        int item;
    };
    constexpr Case cases[] = {
        {-10, 10.4L, 1},                    // top row, left of the slanted edge
        {-15.2L, 10.4L, 0},                 // strict left bound
        {-15.1L, 10.4L, 1}, {-5, 10.4L, 2}, // between the two slanted edges of the top row
        {-10, 9.4L, 0},                     // the boundary between rows belongs to neither
        {-12, 8.5L, 3},     {-8, 8.5L, 4},  {-13.5L, 6.5L, 5},
        {-9, 6.5L, 6},      {12, -7, 7}, // lower right
        {15.5L, -7, 0},     {12, -10, 8},   {7.94L, -10, 0},
        {0, 0, 0},          {10, 10.4L, 0}, // right of item 2's lower edge: py < 0.28 px + 10.2
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainMenuItemAt(at(c.x, c.y)), c.item)
            << static_cast<double>(c.x) << ", " << static_cast<double>(c.y);
}

TEST(PointerRegions, SlantedEdgesAreStrict) {
    // Item 1's edge py > 0.56 px + 14.8: on the line is outside, just above it is inside.
    const long double px = -8, line = 0.56L * px + 14.8L;
    EXPECT_EQ(MainMenuItemAt(at(px, line)), 0);
    EXPECT_EQ(MainMenuItemAt(at(px, line + 1e-6L)), 1);
    EXPECT_EQ(MainMenuItemAt(at(px, line - 1e-6L)), 2);
    // Options tab 2 lies above two edges that meet under it.
    EXPECT_TRUE(InRegion(ScreenRegion::OptTab2, at(0, 1.5L)));
    EXPECT_FALSE(InRegion(ScreenRegion::OptTab2, at(-3, 1.5L)));
    EXPECT_TRUE(InRegion(ScreenRegion::OptTab1, at(-3, 1.5L)));
    EXPECT_TRUE(InRegion(ScreenRegion::OptTab3, at(3, 1.5L)));
    EXPECT_FALSE(InRegion(ScreenRegion::OptTab3, at(8, 1.5L)));
}

TEST(PointerRegions, ScreenItems) {
    using R = ScreenRegion;
    struct Case {
        R region;
        long double x, y;
        bool inside;
    };
    constexpr Case cases[] = {
        {R::StartBack, -3, -5.5L, true},     {R::StartBack, -0.4L, -5.5L, false},
        {R::StartStart, 3, -5.5L, true},     {R::Difficulty0, -4, -3, true},
        {R::Difficulty0, -4, -0.8L, false}, // above 0.64 px + 1.69
        {R::Difficulty1, 0, 0, true},        {R::Difficulty1, 0, 1, false},
        {R::Difficulty2, 5, 0, true},        {R::Difficulty2, 5, 1.6L, false},
        {R::OptResLeft, 2, -1, true},        {R::OptResRight, 6.5L, -1, true},
        {R::OptRow2, 6.5L, -1, false},       {R::OptApply, 0, -6, true},
        {R::OptMusic, -2.3L, -1, false},     {R::OptMusic, 7.39L, -1, true},
        {R::OptKeys1, 0, -0.5L, true},       {R::OptKeys2, 0, -1, false},
        {R::OptDefaults, 0, -6, true},       {R::HelpLeft, -2, -5, true},
        {R::HelpRight, 0.2L, -5, false},     {R::QuestionYes, -2, -4.5L, true},
        {R::QuestionNo, 0.3L, -4.5L, false}, {R::ScoresTab2, 0, 4, true},
        {R::ScoresClear, -4, -6, true},      {R::InGameYes, 3, -3, true},
        {R::InGameNo, -2, -3, true},         {R::EntryName, 0, 0, true},
        {R::EntryCountry, 0, -3, true},      {R::EntryOk, -2, -6.5L, true},
        {R::EntryCancel, 3, -6.5L, true},    {R::ShipPrevious, -2.5L, -6, true},
        {R::ShipGoOn, 0, -6, true},          {R::ShipNext, 3, -6, true},
        {R::ShipNext, 4, -6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InRegion(c.region, at(c.x, c.y)), c.inside)
            << static_cast<int>(c.region) << " at " << static_cast<double>(c.x) << ", "
            << static_cast<double>(c.y);
}
