// Each on/off switch of the options screen's video page, row by row from the table of switches: pointing at
// its row's picture highlights that row, a click there or Enter's flip changes its own settings byte and no
// other, applying the change restarts the display as its row says, and a stored byte other than 0 or 1 is
// repaired on load.
#include <cstring>

#include "input/screens/screens.h"
#include "menu_layout/screens.h"
#include "state/video_switches.h"
#include "unit/menus/menu_fixture.h"

namespace {

class OptionsSwitches : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        SetScreenState(ssOptions);
        G.OptMenu->Show();
    }
    // The print-space centre of a video row's bar: where the player sees the row.
    static PointerPos rowCentre(VideoRow row) {
        const auto c = menu_layout::MenuPrintCentre(menu_layout::options::kVideoRows[ItemCode(row) - 1]);
        return {c.x, c.y};
    }
    // Whether two settings differ only in the switch's byte.
    static bool onlyDiffers(const GameSettings& a, const GameSettings& b, const VideoSwitch& sw) {
        GameSettings c = b;
        c.*sw.Field = a.*sw.Field;
        return a.*sw.Field != b.*sw.Field && std::memcmp(&a, &c, sizeof a) == 0;
    }
};

TEST_F(OptionsSwitches, EachRowFlipsItsOwnByteByPointerAndKey) {
    for (const VideoSwitch& sw : kVideoSwitches) {
        SCOPED_TRACE(sw.Name);
        G.Settings = G.EditedSettings = GameSettings{};
        const PointerPos at = rowCentre(sw.Row);
        screen::options::Hover(at);
        EXPECT_EQ(G.OptMenu->Highlight, ItemCode(sw.Row));
        const GameSettings before = G.EditedSettings;
        screen::options::Click(at);
        EXPECT_TRUE(onlyDiffers(G.EditedSettings, before, sw));
        G.OptMenu->FlipVideoRow(sw.Row); // what Enter and the side keys do on the row
        EXPECT_EQ(std::memcmp(&G.EditedSettings, &before, sizeof before), 0);
    }
}

TEST_F(OptionsSwitches, ApplyingAChangeRestartsAsTheRowSays) {
    for (const VideoSwitch& sw : kVideoSwitches) {
        SCOPED_TRACE(sw.Name);
        G.Settings = G.EditedSettings = GameSettings{};
        G.OptMenu->FlipVideoRow(sw.Row);
        SetScreenState(ssOptions);
        G.RestartNeeded = G.RestartRequested = 0;
        G.OptMenu->Apply();
        EXPECT_EQ(G.RestartRequested != 0, sw.RestartsDisplay);
        EXPECT_EQ(G.Settings.*sw.Field, GameSettings{}.*sw.Field ? 0 : 1);
    }
}

TEST_F(OptionsSwitches, LoadingRepairsEachByteToOnOrOff) {
    for (const VideoSwitch& sw : kVideoSwitches) {
        SCOPED_TRACE(sw.Name);
        GameSettings s;
        s.*sw.Field = 7;
        EXPECT_TRUE(RepairSettings(s));
        EXPECT_EQ(s.*sw.Field, 1);
        EXPECT_FALSE(RepairSettings(s));
    }
}

} // namespace
