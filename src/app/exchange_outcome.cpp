// What follows a finished score exchange. The worker only reports how it ended; the camera, the game's
// counters and the menu screens change here, on the main thread, before the frame's input and updates.
#include "app/exchange_outcome.h"

#include "game/game_link.h"
#include "menus/exit_game_menu.h"
#include "menus/exit_menu.h"
#include "menus/main_menu.h"
#include "menus/screens.h"
#include "online/score_exchange.h"
#include "platform/platform.h"
#include "state/camera_poses.h"
#include "state/shared_state.h"

namespace {

// "Can't connect / to server! Repeat?" in front of the game camera. The question is put up again because an
// engine restart during the wait rebuilt the scene around the menus.
void offerRepeat() {
    SetScreenState(ssSendFailed);
    GameCameraPose();
    G.ExitGameMenu->Show();
}

// Back to the menu, where the high-score table comes in once the panels have moved. As after declining to
// send, the question and the game's pictures go and the menu music plays.
void backToScores() {
    MenuCameraPose();
    ResetCounters();
    G.MainMenu->OpenScoresQuietly();
    G.ExitMenu->Hide();
    HideSubScreens();
    G.ExitGameMenu->Hide();
    HideGamePictures();
    PlayMusic("1");
}

} // namespace

void ApplyScoreExchangeOutcome() {
    const bool sending = G.ScreenState == ssSending;
    // Headless runs wait for the exchange, so a scripted run takes the same frames every time.
    const ExchangeOutcome outcome =
        TakeExchangeOutcome(sending && platform::mode() == platform::Mode::Headless);
    if (!sending) return;
    if (outcome == ExchangeOutcome::Failed) offerRepeat();
    if (outcome == ExchangeOutcome::Sent) backToScores();
}
