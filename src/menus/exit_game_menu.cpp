#include "menus/exit_game_menu.h"

#include "game/game_link.h"
#include "menus/passages.h"
#include "menus/record_entry.h"
#include "menus/screen_kit.h"
#include "state/camera_poses.h"
#include "state/shared_state.h"

namespace {

constexpr Element form(uint16_t index, int32_t tag, float sx, float sy, float x, float y, float z,
                       int32_t priority) {
    return {.pack = kFormsPack,
            .index = index,
            .tag = tag,
            .sx = sx,
            .sy = sy,
            .x = x,
            .y = y,
            .z = z,
            .priority = priority};
}
// Turned half round, yes (x -2.5) is seen on the right.
constexpr Element kYesPlain = form(4, 1001404, 5, 2.5f, -2.5f, 93, -19.5f, 10);
constexpr Element kYesLit = form(5, 1001405, 5, 2.5f, -2.5f, 93, -19.5f, 10);
constexpr Element kNoPlain = form(6, 1001406, 5, 2.5f, 2.5f, 93, -19.5f, 10);
constexpr Element kNoLit = form(7, 1001407, 5, 2.5f, 2.5f, 93, -19.5f, 10);
constexpr Element kFrame = form(3, 1001408, 10, 7.5f, 0, 95, -22, 9);

iHandle makeTurned(const Element& e) {
    iHandle mesh = MakeElement(e);
    TurnToGameCamera(mesh);
    return mesh;
}

} // namespace

void TExitGameMenu::Init() {
    Build();
    Highlight = 1;
}

void TExitGameMenu::Build() {
    YesPlain = makeTurned(kYesPlain);
    NoPlain = makeTurned(kNoPlain);
    YesLit = makeTurned(kYesLit);
    NoLit = makeTurned(kNoLit);
    Frame = makeTurned(kFrame);
    iMeshRenderModeSet(Frame, 5, 6, -1, 0);
    Levels[0] = Levels[1] = 0;
    iMeshAlphaSet(YesLit, 0);
    iMeshAlphaSet(NoLit, 0);
}

void TExitGameMenu::Show() {
    GameCameraPose();
    for (iHandle m : {YesPlain, NoPlain, YesLit, NoLit, Frame})
        iMeshShow(m);
    HidePausePicture();
    HideGameOverPicture();
}

void TExitGameMenu::Hide() {
    for (iHandle m : {YesPlain, NoPlain, YesLit, NoLit, Frame})
        iMeshHide(m);
}

void TExitGameMenu::Toggle() {
    Highlight = Highlight == 1 ? 2 : 1;
    PlaySelectSound();
}

void TExitGameMenu::LeaveGame() {
    HideGameOverPicture();
    if (!EnterRecordIfBeaten(GetScore(), G.Difficulty)) {
        MenuCameraPose();
        Hide();
        ResetCounters();
        SetScreenState(ssMainMenu);
        PlayMusic("1");
    }
    Hide();
}

void TExitGameMenu::BackToGame() {
    SetScreenState(ssPlaying);
    Hide();
    ResumeGame();
}

void TExitGameMenu::DeclineSending() {
    HideGamePictures();
    HideNameEntry();
    ResetCounters();
    OpenScoresQuietly();
    MenuCameraPose();
    PlayMusic("1");
}

void TExitGameMenu::Update() {
    Fade(Levels[0], Highlight == 1, YesLit, FadeStep());
    Fade(Levels[1], Highlight == 2, NoLit, FadeStep());
    iPrintsHide();
    SetMenuTextColour();
    constexpr float spacing = 0.15f;
    switch (G.ScreenState) {
    case ssLeaveGameConfirm:
        PrintText("Exit To Menu?", -5.2f, 0, 0.7f, spacing);
        break;
    case ssSendOffer:
        PrintText("Send the result", -5, 1, 0.55f, spacing);
        PrintText("To World's", -2.8f, -0.25f, 0.55f, spacing);
        PrintText("Highscores page?", -5.2f, -1.5f, 0.55f, spacing);
        break;
    case ssSending:
        iPrintColorSet(1, 0, 0, 1);
        PrintText("Please wait...", -4.8f, -1, 0.55f, spacing);
        iPrintColorSet(1, 1, 1, 1);
        break;
    case ssSendFailed:
        iPrintColorSet(1, 0, 0, 1);
        PrintText("Can't connect", -3.6f, 0, 0.5f, spacing);
        PrintText("to server! Repeat?", -5.45f, -1.5f, 0.5f, spacing);
        iPrintColorSet(1, 1, 1, 1);
        break;
    default:
        break;
    }
}
