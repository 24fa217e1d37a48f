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

struct Item {
    Element plain, lit;
};

constexpr float kItemH = 1.4375f;

constexpr Element item(uint16_t index, int32_t tag, float w, float x, float y, float z) {
    return {.pack = kMainMenuPack,
            .index = index,
            .tag = tag,
            .sx = w,
            .sy = kItemH,
            .x = x,
            .y = y,
            .z = z,
            .priority = 8};
}

// In field order: items 1, 2, 3, 5, 4, 6, 8, 7.
constexpr Item kItems[8] = {
    {item(0, 1000010, 4.3125f, -6.4f, 16, 11.95f), item(1, 1000016, 4.3125f, -6.4f, 16, 11.94f)},
    {item(2, 1000011, 5.75f, -1.8f, 16.01f, 11.95f), item(3, 1000017, 5.75f, -1.8f, 16.01f, 11.94f)},
    {item(4, 1000012, 4.3125f, -7.32f, 14.9f, 11.95f), item(5, 1000018, 4.3125f, -7.32f, 14.9f, 11.94f)},
    {item(8, 1000013, 4.3125f, -7.8f, 13.7f, 11.95f), item(9, 1000019, 4.3125f, -7.8f, 13.7f, 11.94f)},
    {item(6, 1000014, 4.3125f, -4.25f, 14.9f, 11.95f), item(7, 1000020, 4.3125f, -4.25f, 14.9f, 11.94f)},
    {item(10, 1000015, 4.3125f, -5.65f, 13.7f, 11.95f), item(11, 1000021, 4.3125f, -5.65f, 13.7f, 11.94f)},
    {item(14, 1001400, 4.3125f, 6.65f, 4.2f, 11.95f), item(15, 1001402, 4.3125f, 6.65f, 4.2f, 11.94f)},
    {item(12, 1001401, 4.3125f, 7.55f, 5.9f, 11.95f), item(13, 1001403, 4.3125f, 7.55f, 5.9f, 11.94f)},
};
// The item number each slot stands for.
constexpr int kSlotItem[8] = {1, 2, 3, 5, 4, 6, 8, 7};

constexpr Element panel(uint16_t index, int32_t tag) {
    return {.pack = kMainMenuPack,
            .index = index,
            .tag = tag,
            .sx = 5.9f,
            .sy = 2.95f,
            .z = 12.05f,
            .priority = 4};
}
constexpr Element kPanels[3] = {panel(18, 1004242), panel(19, 1004243), panel(20, 1004244)};

constexpr float kLeftY = 7.75f, kRightY = 10.45f, kPanelZ = 12.05f;
constexpr long double kSpeed = 0.2L;

// Right, left, up, down; 0 = no neighbour.
constexpr int kNeighbours[9][4] = {
    {0, 0, 0, 0}, {2, 0, 0, 3}, {7, 1, 0, 4}, {4, 0, 1, 5}, {7, 3, 2, 6},
    {6, 0, 3, 7}, {7, 5, 4, 7}, {0, 6, 6, 8}, {0, 6, 7, 0},
};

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
        ItemMeshes[i] = MakeElement(kItems[i].plain);
        HighlightMeshes[i] = MakeElement(kItems[i].lit);
        Levels[i] = 0;
        iMeshAlphaSet(HighlightMeshes[i], 0);
    }
    for (int i = 0; i < 3; ++i)
        PanelMeshes[i] = MakeElement(kPanels[i]);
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
    iMeshLocationSet(PanelMeshes[2], 0, static_cast<float>(BottomY), kPanelZ);
}

void TMainMenu::SidePanelsIn() {
    LeftX = -14.49L;
    LeftIn = 1;
    RightX = 14.39L;
    RightIn = 1;
}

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
        if (LeftX <= -14.49L) {
            BottomY = 1.02L;
            BottomIn = 1;
        } else {
            LeftX = -5.61L, LeftIn = 0, RightX = 5.51L, RightIn = 0;
        }
        return;
    }
    if (BottomY <= 1.01L) {
        if (LeftX < -14.49L)
            SidePanelsIn();
        else
            LeftX = -5.61L, LeftIn = 0, RightX = 5.51L, RightIn = 0;
    } else {
        BottomY = 4.48L;
        BottomIn = 0;
    }
}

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
    Pending = 0;
    BottomY = 4.48L;
    BottomIn = 0;
    G.RecordsMenu->Hide();
    SetScreenState(ssMainMenu);
}

void TMainMenu::LeftArrivedIn() {
    LeftX = -5.55L;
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
        if (RightX < 5.5L) RightX = 5.45L;
        PlacePanels();
    }
    if (BottomY > 1.01L && BottomY < 4.49L) {
        BottomY += BottomIn ? step : -step;
        PlacePanels();
        if (BottomY > 4.49L) {
            BottomY = 4.5L;
            PlacePanels();
            if (Pending == ssRecords) G.RecordsMenu->Show();
            if (Pending != 0) SetScreenState(Pending);
            Pending = 0;
        } else if (BottomY < 1.01L) {
            if (Pending == ssQuitConfirm) {
                G.ExitMenu->Show();
                SetScreenState(ssQuitConfirm);
                Pending = 0;
            } else if (Pending != 0) {
                SidePanelsIn();
            }
        }
    }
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
