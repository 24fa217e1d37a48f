/*
 * Runs the main menu: eight numbered items and three sliding panels that bring the other screens
 * into view. A passage starts when a panel is put just inside its moving range with a direction,
 * and the screen to open waits in Pending. Update moves the panel each frame until it passes the
 * end of the range; the arrival code then opens the pending screen or sets off the next panel, so
 * side and bottom panels take turns. The left panel's arrivals drive the side passages and the
 * right one only follows. A requested new game also begins when the left panel has gone.
 */
#include "menus/main_menu.h"

#include "game/game_link.h"
#include "menus/exit_menu.h"
#include "menus/help_menu.h"
#include "menus/opt_menu.h"
#include "menus/passages.h"
#include "menus/records_menu.h"
#include "menus/screen_kit.h"
#include "menus/screens.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"
#include "state/shared_state.h"

namespace {

namespace layout = menu_layout::main_menu;

// The item number each slot of the layout's items stands for.
constexpr int kSlotItem[8] = {1, 2, 3, 5, 4, 6, 8, 7};

// The side panels slide along x at their height, the bottom panel along y.
constexpr float kLeftY = static_cast<float>(layout::kPanels[0].y);
constexpr float kRightY = static_cast<float>(layout::kPanels[1].y);
constexpr float kBottomX = static_cast<float>(layout::kPanels[2].x);
constexpr float kPanelZ = static_cast<float>(layout::kPanels[0].z);
// Distance per frame at a FrameScale of 1. The left panel then takes 45 frames from -14.49 to
// beyond -5.6, the bottom one 18 from 1.02 to beyond 4.49.
constexpr long double kSpeed = 0.2L;
// Where the panels come to rest in view: where the layout places them, and their art is painted for.
constexpr long double kLeftInView = -5.55L, kRightInView = 5.45L, kBottomInView = 4.5L;
static_assert(static_cast<float>(kLeftInView) == static_cast<float>(layout::kPanels[0].x));
static_assert(static_cast<float>(kRightInView) == static_cast<float>(layout::kPanels[1].x));
static_assert(static_cast<float>(kBottomInView) == static_cast<float>(layout::kPanels[2].y));

// Right, left, up, down; 0 = no neighbour.
constexpr int kNeighbours[9][4] = {
    {0, 0, 0, 0}, {2, 0, 0, 3}, {7, 1, 0, 4}, {4, 0, 1, 5}, {7, 3, 2, 6},
    {6, 0, 3, 7}, {7, 5, 4, 7}, {0, 6, 6, 8}, {0, 6, 7, 0},
};

// A target without a case of its own, ssQuitConfirm included, gives Quit.
MainItem itemFor(uint8_t target) {
    switch (target) {
    case ssSelectShip:
        return MainItem::NewGame;
    case ssOptions:
        return MainItem::Options;
    case ssRecords:
        return MainItem::HighScores;
    case ssHelp:
        return MainItem::Help;
    default:
        return MainItem::Quit;
    }
}

} // namespace

// Items count from 1, so row 0 of the table is filler. A 0 entry or an argument out of range gives
// the item itself back: from item 1, right leads to 2 while left stays on 1.
int TMainMenu::Neighbour(int item, int direction) {
    if (item < 1 || item > 8 || direction < 0 || direction > 3) return item;
    int next = kNeighbours[item][direction];
    return next ? next : item;
}

void TMainMenu::Init() {
    Highlight = ItemCode(MainItem::NewGame);
    Build();
}

void TMainMenu::Build() {
    for (int i = 0; i < 8; ++i) {
        ItemMeshes[i] = MakeElement(layout::kItems[i]);
        HighlightMeshes[i] = MakeElement(layout::kLitItems[i]);
        Levels[i] = 0;
        iMeshAlphaSet(HighlightMeshes[i], 0);
    }
    MakeElements(PanelMeshes, layout::kPanels);
    // Each start value lies just outside the range in which Update moves its panel, so nothing
    // slides until a passage places it inside.
    LeftX = -14.55L;
    RightX = 14.45L;
    BottomY = 1.0L;
    PlacePanels();
    for (iHandle p : PanelMeshes)
        iMeshShow(p);
    // A restart in the middle of a passage would leave it pending for ever with the panels at rest, and
    // every later choice refused. Replay the panels' departure so Update carries the passage on.
    if (Pending != 0 || (G.StartGameMenu && G.StartGameMenu->StartRequested)) {
        LeftX = -14.49L;
        LeftIn = 0;
    }
}

void TMainMenu::Show() {
    for (int i = 0; i < 8; ++i) {
        iMeshShow(ItemMeshes[i]);
        iMeshShow(HighlightMeshes[i]);
    }
}

void TMainMenu::PlacePanels() {
    iMeshLocationSet(PanelMeshes[0], static_cast<float>(LeftX), kLeftY, kPanelZ);
    iMeshLocationSet(PanelMeshes[1], static_cast<float>(RightX), kRightY, kPanelZ);
    iMeshLocationSet(PanelMeshes[2], kBottomX, static_cast<float>(BottomY), kPanelZ);
}

void TMainMenu::SidePanelsIn() {
    LeftX = -14.49L;
    LeftIn = 1;
    RightX = 14.39L;
    RightIn = 1;
}

// LeftArrivedOut settles what follows: 0 leaves the sides out, ssRecords raises the bottom panel,
// ssQuitConfirm opens the exit screen, and another screen brings the sides back in.
void TMainMenu::SidePanelsOut(uint8_t pending) {
    Pending = pending;
    LeftX = -5.65L;
    LeftIn = 0;
    RightX = 5.55L;
    RightIn = 0;
}

void TMainMenu::ChooseItem(uint8_t target, ChoiceSound sound) {
    Highlight = ItemCode(itemFor(target));
    sound == ChoiceSound::Move ? PlayMoveSound() : PlaySelectSound();
    // Quit is left out here because it may open at once below, with no passage to wait for.
    if (target != ssQuitConfirm) Pending = target;
    SetScreenState(ssMainMenu);
    HideSubScreens();

    if (target == ssQuitConfirm) {
        if (BottomY <= 1.01L && LeftX <= -14.19L) {
            G.ExitMenu->Show();
            SetScreenState(ssQuitConfirm);
            return;
        }
        Pending = ssQuitConfirm;
    }
    if (target == ssRecords) {
        // The score tables ride on the bottom panel. With the sides out it rises now; otherwise
        // they leave first and LeftArrivedOut raises it.
        if (LeftX <= -14.49L) {
            BottomY = 1.02L;
            BottomIn = 1;
        } else {
            LeftX = -5.61L, LeftIn = 0, RightX = 5.51L, RightIn = 0;
        }
        return;
    }
    // With the bottom panel down, sides that are out come straight in. Sides in view must go out
    // and return, so that the old screen leaves before the new one arrives.
    if (BottomY <= 1.01L) {
        if (LeftX < -14.49L)
            SidePanelsIn();
        else
            LeftX = -5.61L, LeftIn = 0, RightX = 5.51L, RightIn = 0;
    } else {
        // From 4.48 the bottom panel sinks, and on its arrival Update brings in the sides or opens
        // the exit screen.
        BottomY = 4.48L;
        BottomIn = 0;
    }
}

// Takes the same route as ChooseItem for ssRecords, but plays no sound and leaves Highlight alone.
void TMainMenu::OpenScoresQuietly() {
    Pending = ssRecords;
    SetScreenState(ssMainMenu);
    HideSubScreens();
    if (LeftX <= -14.49L) {
        BottomY = 1.02L;
        BottomIn = 1;
    } else {
        LeftX = -5.61L, LeftIn = 0, RightX = 5.51L, RightIn = 0;
    }
}

void TMainMenu::BackToMenu() {
    PlaySelectSound();
    SidePanelsOut(0);
    SetScreenState(ssMainMenu);
}

void TMainMenu::BackFromScores() {
    PlaySelectSound();
    // With nothing pending, the bottom panel's arrival below opens no screen and calls no side
    // panels.
    Pending = 0;
    BottomY = 4.48L;
    BottomIn = 0;
    G.RecordsMenu->Hide();
    SetScreenState(ssMainMenu);
}

void TMainMenu::LeftArrivedIn() {
    // The last step overshoots -5.6 by an amount that depends on the frame rate, so the panel is
    // set to its exact resting place before the screen is shown on it.
    LeftX = kLeftInView;
    PlacePanels();
    switch (Pending) {
    case ssStartGame:
        G.StartGameMenu->Show();
        break;
    case ssOptions:
        G.OptMenu->Show();
        break;
    case ssHelp:
        G.HelpMenu->Show();
        break;
    case ssSelectShip:
        G.SelectShipMenu->Show();
        break;
    default:
        break;
    }
    if (Pending != 0) SetScreenState(Pending);
    Pending = 0;
}

void TMainMenu::LeftArrivedOut() {
    if (Pending == ssRecords) {
        BottomY = 1.02L;
        BottomIn = 1;
    } else if (Pending != 0 && Pending != ssQuitConfirm) {
        SidePanelsIn();
    }
    // BackToMenu also ends here with Pending at 0, so this flag is what tells a game start from a
    // plain return. It is cleared once used, or the next departure would start another game.
    if (G.StartGameMenu->StartRequested) {
        StartNewGame();
        SetScreenState(ssPlaying);
        G.StartGameMenu->StartRequested = 0;
    }
    if (Pending == ssQuitConfirm) {
        G.ExitMenu->Show();
        SetScreenState(ssQuitConfirm);
        Pending = 0;
    }
}

void TMainMenu::Update() {
    const long double step = kSpeed * G.FrameScale;
    // The range is open at both ends: a panel resting at -5.55 or beyond -14.5 is skipped, so each
    // arrival is handled once.
    if (LeftX > -14.5L && LeftX < -5.6L) {
        LeftX += LeftIn ? step : -step;
        PlacePanels();
        if (LeftX > -5.6L)
            LeftArrivedIn();
        else if (LeftX < -14.5L)
            LeftArrivedOut();
    }
    if (RightX > 5.5L && RightX < 14.4L) {
        RightX += RightIn ? -step : step;
        // Only the position is corrected here. Opening screens is left to the left panel, or it
        // would happen twice.
        if (RightX < 5.5L) RightX = kRightInView;
        PlacePanels();
    }
    if (BottomY > 1.01L && BottomY < 4.49L) {
        BottomY += BottomIn ? step : -step;
        PlacePanels();
        if (BottomY > 4.49L) {
            BottomY = kBottomInView;
            PlacePanels();
            if (Pending == ssRecords) G.RecordsMenu->Show();
            if (Pending != 0) SetScreenState(Pending);
            Pending = 0;
        } else if (BottomY < 1.01L) {
            // The bottom panel is now out of the way, so a waiting exit screen opens directly and
            // another pending screen comes in with the sides.
            if (Pending == ssQuitConfirm) {
                G.ExitMenu->Show();
                SetScreenState(ssQuitConfirm);
                Pending = 0;
            } else if (Pending != 0) {
                SidePanelsIn();
            }
        }
    }
    // Slots and item numbers differ in places: Highlight 5 lights slot 3 and Highlight 4 lights
    // slot 4.
    for (int i = 0; i < 8; ++i)
        Fade(Levels[i], Highlight == kSlotItem[i], HighlightMeshes[i], 0.05L);
}

void PanelsOutTo(uint8_t pending) {
    G.MainMenu->SidePanelsOut(pending);
}
void BackToMainMenu() {
    G.MainMenu->BackToMenu();
}
void OpenScoresQuietly() {
    G.MainMenu->OpenScoresQuietly();
}
// The right panel needs no test of its own, as its trips are as long as the left one's. A pending
// screen or start request counts as movement even before a panel has moved.
bool MainMenuAtRest() {
    const TMainMenu& m = *G.MainMenu;
    const bool sidesAtRest = m.LeftX <= -14.5L || m.LeftX >= -5.6L;
    const bool bottomAtRest = m.BottomY <= 1.01L || m.BottomY >= 4.49L;
    return G.ScreenState == ssMainMenu && m.Pending == 0 && !G.StartGameMenu->StartRequested && sidesAtRest &&
           bottomAtRest;
}

// Only raises the request and sets off a departure; LeftArrivedOut starts the game. Returns false,
// changing nothing, while a passage is under way.
bool StartGameFromMainMenu() {
    if (!MainMenuAtRest()) return false;
    TMainMenu& m = *G.MainMenu;
    G.StartGameMenu->StartRequested = 1;
    if (m.LeftX >= -5.6L) {
        m.SidePanelsOut(0);
    } else {
        // The panels are already gone: their departure ends in the next frame and the game begins.
        m.LeftX = -14.49L;
        m.LeftIn = 0;
    }
    return true;
}
