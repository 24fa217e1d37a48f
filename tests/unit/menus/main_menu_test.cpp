/*
 * Drives the main menu from screen to screen and checks when each one opens. ChooseItem notes the
 * wanted screen in Pending if panels have to move first, each Update moves them by one frame, and
 * the screen state changes once they are in place. runMenusUntil calls Update and returns the
 * frame count, or -1 after 400 frames, so a passage that gets stuck fails the "> 0" checks. The
 * tests work on the global G, which the fixture sets up anew for each of them.
 */
#include "game/game_link.h"
#include "menu_fixture.h"

TEST(MainMenuNeighbours, WholeTable) {
    // Right, left, up, down from each item; the item itself where the table has a dash.
    constexpr int expected[9][4] = {{0, 0, 0, 0}, {2, 1, 1, 3}, {7, 1, 2, 4}, {4, 3, 1, 5}, {7, 3, 2, 6},
                                    {6, 5, 3, 7}, {7, 5, 4, 7}, {7, 6, 6, 8}, {8, 6, 7, 8}};
    // Items count from 1, so row 0 is filler. Moves need not reverse: right from 2 leads to 7, but
    // left from 7 leads to 6.
    for (int item = 1; item <= 8; ++item)
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(TMainMenu::Neighbour(item, d), expected[item][d])
                << "item " << item << " direction " << d;
}

using MainMenuPanels = MenuFixture;

TEST_F(MainMenuPanels, FramedScreenOpensWhenTheSidePanelsArrive) {
    G.MainMenu->ChooseItem(ssOptions);
    // The highlight moves at once; the state and the options screen wait for the panels.
    EXPECT_EQ(G.MainMenu->Highlight, 2);
    EXPECT_EQ(G.MainMenu->Pending, ssOptions);
    EXPECT_EQ(G.ScreenState, ssMainMenu);
    EXPECT_FALSE(G.OptMenu->Shown);
    // About 45 frames to cross the band at FrameScale 1.
    const int frames = runMenusUntil(ssOptions);
    // The left panel travels from below -14.5 to -5.55, about 9 units, so 45 frames mean roughly
    // 0.2 units a frame.
    EXPECT_GE(frames, 44);
    EXPECT_LE(frames, 46);
    EXPECT_TRUE(G.OptMenu->Shown);
    EXPECT_EQ(G.MainMenu->Pending, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(G.MainMenu->LeftX), -5.55);
}

TEST_F(MainMenuPanels, PassingBetweenFramedScreensGoesOutAndInAgain) {
    G.MainMenu->ChooseItem(ssHelp);
    ASSERT_GT(runMenusUntil(ssHelp), 0);
    G.MainMenu->ChooseItem(ssOptions);
    EXPECT_FALSE(G.HelpMenu->Shown); // hidden at once
    EXPECT_EQ(G.MainMenu->LeftIn, 0);
    const int frames = runMenusUntil(ssOptions);
    // Two crossings of about 45 frames make about 90.
    EXPECT_GT(frames, 80); // out and in again
    EXPECT_TRUE(G.OptMenu->Shown);
}

TEST_F(MainMenuPanels, HighScoresComeWithTheBottomPanelAfterTheSidePanelsLeave) {
    G.MainMenu->ChooseItem(ssSelectShip);
    ASSERT_GT(runMenusUntil(ssSelectShip), 0);
    G.MainMenu->ChooseItem(ssRecords);
    ASSERT_GT(runMenusUntil(ssRecords), 0);
    EXPECT_TRUE(G.RecordsMenu->Shown);
    // Below -14.5 the left panel is out of view; the tables may open only then, with the bottom
    // panel at its place of 4.5.
    EXPECT_LT(G.MainMenu->LeftX, -14.5L);
    EXPECT_DOUBLE_EQ(static_cast<double>(G.MainMenu->BottomY), 4.5);
    // From the high scores to a framed screen the bottom panel leaves first.
    G.MainMenu->ChooseItem(ssHelp);
    EXPECT_EQ(G.MainMenu->BottomIn, 0);
    ASSERT_GT(runMenusUntil(ssHelp), 0);
    EXPECT_LT(G.MainMenu->BottomY, 1.01L);
}

TEST_F(MainMenuPanels, QuitOpensAtOnceOrAfterThePanelsLeave) {
    G.MainMenu->ChooseItem(ssQuitConfirm);
    // No panel is in view yet, so ChooseItem changes the state itself and leaves nothing pending.
    EXPECT_EQ(G.ScreenState, ssQuitConfirm);
    EXPECT_EQ(G.MainMenu->Pending, 0);
    EXPECT_EQ(G.ExitMenu->Highlight, 2); // every opening starts on "no"

    G.ExitMenu->Hide();
    SetScreenState(ssMainMenu);
    G.MainMenu->ChooseItem(ssHelp);
    ASSERT_GT(runMenusUntil(ssHelp), 0);
    G.MainMenu->ChooseItem(ssQuitConfirm);
    EXPECT_EQ(G.ScreenState, ssMainMenu);
    EXPECT_EQ(G.MainMenu->Pending, ssQuitConfirm);
    // One crossing outwards, about 45 frames.
    EXPECT_GT(runMenusUntil(ssQuitConfirm), 40);
    EXPECT_EQ(G.MainMenu->Pending, 0);
}

TEST_F(MainMenuPanels, GameStartsWhenTheSidePanelsHaveLeft) {
    G.MainMenu->ChooseItem(ssSelectShip);
    ASSERT_GT(runMenusUntil(ssSelectShip), 0);
    G.SelectShipMenu->GoOn();
    ASSERT_GT(runMenusUntil(ssStartGame), 80);
    G.StartGameMenu->ChooseDifficulty(2);
    G.StartGameMenu->Start();
    // Start only leaves a request; play begins when the side panels are out, and the request is
    // then cleared.
    EXPECT_EQ(G.ScreenState, ssMainMenu);
    EXPECT_GT(runMenusUntil(ssPlaying), 40);
    EXPECT_EQ(G.StartGameMenu->StartRequested, 0);
    EXPECT_EQ(GetLives(), 2);
}

TEST_F(MainMenuPanels, RebuildInTheMiddleOfAPassageCarriesItOn) {
    G.MainMenu->ChooseItem(ssOptions);
    for (int i = 0; i < 10; ++i)
        G.MainMenu->Update();
    // Pending has to outlive Build, or the passage would stop here with no screen to open.
    G.MainMenu->Build(); // an engine restart puts the panels at rest out of view
    EXPECT_GT(runMenusUntil(ssOptions), 0);
    EXPECT_EQ(G.MainMenu->Pending, 0);
}

TEST_F(MainMenuPanels, HighlightFadeStepsAPlainTwentiethPerFrame) {
    G.FrameScale = 0.5L;
    G.MainMenu->Highlight = 3;
    for (int i = 0; i < 19; ++i)
        G.MainMenu->Update();
    // 19 steps of 0.05 make 0.95; a step scaled by FrameScale would give only 0.475.
    EXPECT_NEAR(static_cast<double>(G.MainMenu->Levels[2]), 0.95,
                1e-9); // slot of item 3, whatever FrameScale
    for (int i = 0; i < 5; ++i)
        G.MainMenu->Update();
    const long double top = G.MainMenu->Levels[2];
    // Twenty steps of 0.05 may end a hair below 1, and then one more is taken, so the level can
    // stop anywhere up to about 1.05.
    EXPECT_GE(top, 1 - 1e-9L); // it stops once past 1, unclamped
    EXPECT_LT(top, 1.05L + 1e-9L);
    G.MainMenu->Update();
    EXPECT_EQ(G.MainMenu->Levels[2], top);
    EXPECT_LE(G.MainMenu->Levels[0], 0); // item 1 faded out
}
