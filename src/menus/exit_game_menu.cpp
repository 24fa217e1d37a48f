#include "menus/exit_game_menu.h"

#include "game/game_link.h"
#include "menus/passages.h"
#include "menus/record_entry.h"
#include "menus/screen_kit.h"
#include "state/camera_poses.h"
#include "state/shared_state.h"

namespace {

// Handed to BuildAnswers as its element maker, so the panel's meshes are turned to the game camera
// as they are built.
iHandle makeTurned(const Element& e) {
    iHandle mesh = MakeElement(e);
    TurnToGameCamera(mesh);
    return mesh;
}

} // namespace

void TExitGameMenu::Init() {
    Build();
    Highlight = ItemCode(Answer::Yes);
}

void TExitGameMenu::Build() {
    BuildAnswers(menu_layout::exit_game::kAnswers, makeTurned);
    iMeshRenderModeSet(Frame, 5, 6, -1, 0);
}

void TExitGameMenu::Show() {
    GameCameraPose();
    ShowAnswers();
    HidePausePicture();
    HideGameOverPicture();
}

void TExitGameMenu::Hide() {
    HideAnswers();
}

void TExitGameMenu::LeaveGame() {
    HideGameOverPicture();
    NoteGameLeavesPlay();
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
    FadeAnswers();
    // Prints do not carry over: the old ones are hidden, then the current state's text is printed
    // again. A state not listed below shows none.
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
        // The colour stays set for later prints, so it is put back to 1, 1, 1, 1 after the
        // message.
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
