// The pointer's regions against the pictures they answer for: every region holds the centre of its picture
// as the camera shows it, so a picture moved in the layout without its region (or the other way round)
// fails here rather than leaving a button that cannot be clicked where it stands.
#include <gtest/gtest.h>

#include <set>

#include "input/regions.h"
#include "menu_layout/screens.h"

namespace {

namespace ml = menu_layout;
using R = ScreenRegion;

enum class Camera { Menu, Game };

struct Button {
    R region;
    const ml::Element& picture;
    Camera camera = Camera::Menu;
};

// clang-format off
const Button kButtons[] = {
    {R::StartBack,     ml::start_game::kButtons[2]},   {R::StartStart,    ml::start_game::kButtons[0]},
    {R::Difficulty0,   ml::start_game::kDifficulties[0]}, {R::Difficulty1, ml::start_game::kDifficulties[3]},
    {R::Difficulty2,   ml::start_game::kDifficulties[6]},
    {R::OptTab1,       ml::options::kTabs[0]},         {R::OptTab2,       ml::options::kTabs[3]},
    {R::OptTab3,       ml::options::kTabs[6]},
    {R::OptRow1,       ml::options::kVideoRows[0]},
    {R::OptResLeft,    ml::options::kArrows[0]},       {R::OptResRight,   ml::options::kArrows[1]},
    {R::OptDepthLeft,  ml::options::kArrows[2]},       {R::OptDepthRight, ml::options::kArrows[3]},
    {R::OptRow2,       ml::options::kVideoRows[1]},    {R::OptRow3,       ml::options::kVideoRows[2]},
    {R::OptRow4,       ml::options::kVideoRows[3]},    {R::OptRow5,       ml::options::kVideoRows[4]},
    {R::OptApply,      ml::options::kButtons[2]},
    {R::OptMusic,      ml::options::kSoundRows[0]},    {R::OptEffects,    ml::options::kSoundRows[1]},
    {R::OptKeys1,      ml::options::kControlRows[0]},  {R::OptKeys2,      ml::options::kControlRows[1]},
    {R::OptKeys3,      ml::options::kControlRows[2]},  {R::OptKeys4,      ml::options::kControlRows[3]},
    {R::OptKeys5,      ml::options::kControlRows[4]},  {R::OptKeys6,      ml::options::kControlRows[5]},
    {R::OptDefaults,   ml::options::kButtons[0]},
    {R::HelpLeft,      ml::help::kArrows[0]},          {R::HelpRight,     ml::help::kArrows[1]},
    {R::QuestionYes,   ml::exit_menu::kAnswers[0]},    {R::QuestionNo,    ml::exit_menu::kAnswers[1]},
    {R::ScoresClear,   ml::records::kButtons[0]},      {R::ScoresWorld,   ml::records::kButtons[2]},
    {R::ScoresTab1,    ml::records::kTabs[0]},         {R::ScoresTab2,    ml::records::kTabs[3]},
    {R::ScoresTab3,    ml::records::kTabs[6]},
    {R::InGameYes,     ml::exit_game::kAnswers[0], Camera::Game},
    {R::InGameNo,      ml::exit_game::kAnswers[1], Camera::Game},
    {R::EntryName,     ml::record_input::kNameBar, Camera::Game},
    {R::EntryCountry,  ml::record_input::kCountryBar, Camera::Game},
    {R::EntryOk,       ml::record_input::kButtons[0], Camera::Game},
    {R::EntryCancel,   ml::record_input::kButtons[1], Camera::Game},
    {R::ShipPrevious,  ml::select_ship::kButtons[0]},  {R::ShipGoOn,      ml::select_ship::kButtons[2]},
    {R::ShipNext,      ml::select_ship::kButtons[4]},
};
// clang-format on

ml::PrintPoint centreOf(const Button& b) {
    return b.camera == Camera::Menu ? ml::MenuPrintCentre(b.picture) : ml::GamePrintCentre(b.picture);
}

} // namespace

TEST(LayoutRegions, EveryButtonsRegionHoldsItsPicturesCentre) {
    std::set<int> seen;
    for (const Button& b : kButtons) {
        const ml::PrintPoint c = centreOf(b);
        seen.insert(static_cast<int>(b.region));
        EXPECT_TRUE(InRegion(b.region, {c.x, c.y}))
            << "region " << static_cast<int>(b.region) << ": picture centre at " << c.x << ", " << c.y;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(R::ShipNext) + 1) << "a region without its picture here";
}

// The main menu's items, lit or not, answer where they are drawn: kItems lists items 1, 2, 3, 5, 4, 6, 8, 7.
TEST(LayoutRegions, MainMenuItemsAnswerWhereTheyAreDrawn) {
    constexpr int kItemOfRow[8] = {1, 2, 3, 5, 4, 6, 8, 7};
    for (int i = 0; i < 8; ++i)
        for (const ml::Element* e : {&ml::main_menu::kItems[i], &ml::main_menu::kLitItems[i]}) {
            const ml::PrintPoint c = ml::MenuPrintCentre(*e);
            EXPECT_EQ(MainMenuItemAt({c.x, c.y}), kItemOfRow[i])
                << "row " << i << " at " << c.x << ", " << c.y;
        }
}
