#include "app/replay_watch.h"

#include <cstdio>

#include "app/run_options.h"
#include "engine/engine.h"
#include "game/game_link.h"
#include "input/handlers.h"
#include "log/log.h"
#include "menus/exit_game_menu.h"
#include "menus/main_menu.h"
#include "menus/passages.h"
#include "menus/record_entry.h"
#include "platform/platform.h"
#include "state/camera_poses.h"
#include "state/replay.h"
#include "state/replay_store.h"
#include "state/restart.h"
#include "state/shared_state.h"

namespace {

using replay::Purpose;

constexpr float kMarkScale = 0.6f;
constexpr float kMarkY = 11.4f;
constexpr float kShadowOffset = 0.08f;
constexpr iColor kMarkColour{1.0f, 0.3f, 0.25f, 1};
// The main menu left alone this long shows the game playing itself.
constexpr int64_t kIdleMicros = 30'000'000;
// Shipped in the game folder; played when no entry of the tables has a replay.
constexpr const char* kDemoFile = "data/demo.nvr";

int64_t g_idleMicros = 0;
uint8_t g_menuHighlight = 0; // the main menu's, as the demonstration found it

bool gameInPlay() {
    return StateIn(G.ScreenState, {ssPlaying, ssPaused, ssLeaveGameConfirm});
}

void endProgram() {
    iCoreIsRenderingSet(0);
    platform::postQuitMessage(0);
}

void writeRecordFile() {
    const std::string& path = CurrentRunOptions().record;
    if (path.empty()) return;
    std::string error;
    if (!replay::Save(path, replay::LastGame(), &error))
        nv::log(nv::Level::Warn, "replays", "%s", error.c_str());
}

// The replay's game is left as a declined send leaves a game, for the table it was watched from or for
// the main menu as the demonstration found it.
void leaveReplayGame(Purpose purpose) {
    if (purpose == Purpose::CommandLine) {
        endProgram();
        return;
    }
    HideGamePictures();
    HideNameEntry();
    // A replayed game that beat the table opened the name entry in this frame, which printed its texts
    // already: they go with it, or they would stand over the screen that comes back for a frame.
    iPrintsHide();
    G.ExitGameMenu->Hide();
    ResetCounters();
    MenuCameraPose();
    PlayMusic("1");
    if (purpose == Purpose::Watch) {
        OpenScoresQuietly();
    } else {
        SetScreenState(ssMainMenu);
        G.MainMenu->Highlight = g_menuHighlight;
    }
}

void stop() {
    const Purpose purpose = replay::PlayingPurpose();
    const bool started = !replay::Waiting();
    replay::Stop();
    if (started) leaveReplayGame(purpose);
}

// The viewer's Escape or click ends a replay, and any key, click or pad button the demonstration, or a
// replay from the table while the panels still move before it (the player has gone elsewhere); the
// viewer's minimise hotkey minimises the window and leaves the replay where it stands.
void answerViewer() {
    const Purpose purpose = replay::PlayingPurpose();
    const bool anyPress = purpose == Purpose::Demo || (purpose == Purpose::Watch && replay::Waiting());
    if (anyPress ? replay::ViewerPressedAnything() : replay::ViewerEscape() || replay::ViewerClicked()) {
        stop();
        return;
    }
    if (replay::Waiting()) return;
    if (replay::ViewerHotkey()) MinimizeGame();
    if (replay::ReplayedFocusLost()) PauseForReplayedFocusLoss();
}

void startDemoWhenIdle(int32_t micros) {
    if (!G.MainMenu || !MainMenuAtRest() || replay::ViewerActive()) {
        g_idleMicros = 0;
        return;
    }
    g_idleMicros += micros > 0 ? micros : 0;
    if (g_idleMicros < kIdleMicros) return;
    g_idleMicros = 0;
    replay::Replay r;
    if (!replay::LoadBestEntry(r) && !replay::Load(kDemoFile, r, nullptr)) return;
    g_menuHighlight = G.MainMenu->Highlight;
    replay::Play(r, Purpose::Demo);
}

} // namespace

void QueueReplay(const replay::Replay& r) {
    replay::Play(r, Purpose::CommandLine);
}

bool QueueCommandLineReplay(const std::string& path, std::string* error) {
    replay::Replay r;
    std::string why;
    if (!replay::Load(path, r, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    replay::Play(r, Purpose::CommandLine);
    return true;
}

void ReplayFrameBegins(int32_t micros) {
    replay::FrameBegins(micros);
    if (!replay::Playing()) {
        startDemoWhenIdle(micros);
        return;
    }
    answerViewer();
    if (replay::Waiting() && G.MainMenu) StartGameFromMainMenu();
}

void ReplayFrameEnds() {
    const bool recording = replay::Recording();
    const Purpose purpose = replay::PlayingPurpose();
    if (replay::FrameEnds(gameInPlay(), GetScore(), GetLevel())) {
        leaveReplayGame(purpose);
    } else if (recording && !replay::Recording()) {
        writeRecordFile();
        replay::KeepLastGame(replay::LastGame());
        replay::PruneStore();
    }
}

void PrintReplayMark() {
    if (!replay::Playing() || replay::Waiting() || !gameInPlay()) return;
    const std::string& name = replay::PlayingHeader().name;
    const std::string text = replay::PlayingPurpose() == Purpose::Demo ? "DEMO"
                             : name.empty()                            ? "REPLAY"
                                                                       : "REPLAY  " + name;
    const float x = -kMarkScale / 2 * static_cast<float>(text.size());
    const iVector2 scale{kMarkScale, kMarkScale};
    // A dark copy just below and to the right keeps the mark legible over the ship and the explosions.
    const iVector2 shadow{x + kShadowOffset, kMarkY - kShadowOffset}, pos{x, kMarkY};
    iPrintColorSet(0, 0, 0, 0.8f);
    iPrint(text.c_str(), &shadow, &scale, 0.1f, G.Font2);
    iPrintColorSet(kMarkColour.r, kMarkColour.g, kMarkColour.b, kMarkColour.a);
    iPrint(text.c_str(), &pos, &scale, 0.1f, G.Font2);
    iPrintColorSet(1, 1, 1, 1);
}

void FinishRecordingAtExit() {
    if (!replay::Recording()) return;
    replay::FinishRecording(GetScore(), GetLevel());
    writeRecordFile();
}
