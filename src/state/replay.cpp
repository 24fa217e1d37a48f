#include "state/replay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

#include "engine/engine_ext.h"
#include "log/log.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "state/random.h"
#include "state/shared_state.h"

namespace replay {

namespace {

enum class Mode { Idle, Recording, Waiting, Playing };

// Room for about an hour of play, taken once before the first game so that recording never allocates
// in a frame.
constexpr size_t kReservedBytes = 2u << 20;

struct Keys {
    // Right, left, up, down, fire: settingsKeys and useKeys must keep the same order, which is
    // also the order in the header.
    std::array<uint16_t, 5> game;
    uint8_t hotkey, mods;
};

Mode g_mode = Mode::Idle;
SeedSource g_seedSource = nullptr; // none: the program's generator alone
int32_t g_micros = 0;
EngineInput g_devices; // what the devices hold this frame, whatever plays
Input g_input;         // this frame's input as recorded
bool g_focusLost = false;
FrameWriter g_writer;
Header g_recording;
Replay g_last;
// Playback.
Replay g_replay;
std::unique_ptr<FrameReader> g_reader;
Input g_played;
bool g_exhausted = false;
std::optional<Keys> g_viewerKeys; // the viewer's own, while the replay's keys stand in for them
uint8_t g_viewerDifficulty = 0, g_viewerShip = 1; // the viewer's choices, back after the replay
Purpose g_purpose = Purpose::CommandLine;
bool g_swallowing = false; // the frame a playback was stopped in reads no input
EngineInput g_previousDevices;
platform::Point g_cursor, g_previousCursor;
// Checkpoints: the hash source, the recording's hashes and time, and the playback's.
uint64_t (*g_stateHash)() = nullptr;
// The game's hash where it left play, before the screens' answer (none while it is in play).
std::optional<uint64_t> g_leftPlayHash;
std::vector<uint64_t> g_checkpoints;
int64_t g_recordedMicros = 0;
size_t g_nextCheckpoint = 0;
int64_t g_playedMicros = 0;
PlaybackResult g_result;

uint64_t stateHash() {
    return g_stateHash ? g_stateHash() : 0;
}

// The frame's hash: in the frame the game left play, the game as it left, whatever the screens did next.
uint64_t frameHash() {
    return g_leftPlayHash ? *g_leftPlayHash : stateHash();
}

// Compares this frame's hash with the recording's when a checkpoint falls due (and at the end).
void checkCheckpoint(const std::vector<uint64_t>& recorded, bool due) {
    if (!due || g_result.firstMismatchSecond >= 0) return;
    if (g_nextCheckpoint >= recorded.size() || recorded[g_nextCheckpoint] != frameHash())
        g_result.firstMismatchSecond = g_playedMicros / 1'000'000;
    ++g_nextCheckpoint;
}

// The frame's checkpoint when one falls due; at the playback's end (`last`), the final one where the game
// left play, and none may be left over.
void playbackFrameEnds(bool last, bool leftPlay = false) {
    const int64_t before = g_playedMicros;
    g_playedMicros = g_reader ? g_reader->elapsedMicros() : g_playedMicros;
    if (g_replay.format < 2) return; // no checkpoints
    checkCheckpoint(g_replay.checkpoints, CheckpointDue(before, g_playedMicros));
    if (!last) return;
    if (leftPlay) checkCheckpoint(g_replay.checkpoints, true);
    if (g_nextCheckpoint != g_replay.checkpoints.size() && g_result.firstMismatchSecond < 0)
        g_result.firstMismatchSecond = g_playedMicros / 1'000'000;
}

// The modifiers are packed as 1 for Shift, 2 for Alt and 4 for Ctrl, so Shift with Ctrl gives 5.
Keys settingsKeys() {
    const GameSettings& s = G.Settings;
    return {{s.KeyRight, s.KeyLeft, s.KeyUp, s.KeyDown, s.KeyFire},
            s.HotkeyCode,
            static_cast<uint8_t>((s.HotkeyShift ? 1 : 0) | (s.HotkeyAlt ? 2 : 0) | (s.HotkeyCtrl ? 4 : 0))};
}

void useKeys(const Keys& k) {
    GameSettings& s = G.Settings;
    s.KeyRight = k.game[0], s.KeyLeft = k.game[1], s.KeyUp = k.game[2], s.KeyDown = k.game[3];
    s.KeyFire = k.game[4];
    s.HotkeyCode = k.hotkey;
    s.HotkeyShift = k.mods & 1, s.HotkeyAlt = (k.mods >> 1) & 1, s.HotkeyCtrl = (k.mods >> 2) & 1;
}

// Now, or the date a reproducible build fixes for what it makes (the demonstration game).
int64_t recordingDate() {
    const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
    char* end = nullptr;
    const long long date = fixed ? std::strtoll(fixed, &end, 10) : 0;
    // Only a whole non-negative number counts: an empty text, a negative number or one such as 12x
    // falls through to the clock.
    if (fixed && *fixed && end && !*end && date >= 0) return date;
    return static_cast<int64_t>(std::time(nullptr));
}

platform::Point desktopCentre() {
    const platform::Point d = platform::desktopSize();
    return {d.x / 2, d.y / 2};
}

void captureDevices() {
    for (size_t k = 0; k < g_input.keys.size(); ++k)
        g_input.keys[k] = g_devices.keys[k];
    g_input.buttons = {g_devices.buttons[0], g_devices.buttons[1]};
    g_input.mouseX = g_devices.x;
    g_input.mouseY = g_devices.y;
    // The cursor is kept relative to the desktop's centre so that playFrame can place it on a
    // desktop of another size: x 1000 on a width of 1920 is stored as 40 and plays at 680 on a
    // width of 1280.
    const platform::Point c = platform::cursorPosition(), centre = desktopCentre();
    g_input.cursorDx = c.x - centre.x;
    g_input.cursorDy = c.y - centre.y;
    g_input.windowed = G.Settings.WindowMode != 0;
    g_input.focusLost = g_focusLost;
    g_focusLost = false;
}

// Headless, the virtual clock stands at each frame as far from the first as in the recorded game (what the
// frames spent waiting inside, such as the loading pictures, is in the recorded lengths already).
int64_t g_clockAtFirst = 0, g_firstMicros = 0;

void followRecordedClock(int32_t micros) {
    const int64_t frequency = platform::performanceFrequency();
    if (frequency != 1'000'000'000) return; // counts in other units: no virtual clock
    if (g_result.frames == 0) {
        g_clockAtFirst = platform::performanceCounter();
        g_firstMicros = micros;
        return;
    }
    const int64_t target = g_clockAtFirst + (g_reader->elapsedMicros() - g_firstMicros) * 1000;
    platform::shiftVirtualClock(target - platform::performanceCounter());
}

// Keys that act on the viewer's window, not on the game, come from the viewer's devices.
constexpr int kViewerKeys[] = {scan::F10, scan::PrintScreen};

void playFrame() {
    int32_t micros = 0;
    if (!g_reader->next(micros, g_played)) {
        g_exhausted = true;
        G.FrameScale = 0;
        return;
    }
    G.FrameScale = FrameScaleOfMicros(micros);
    followRecordedClock(micros);
    ++g_result.frames;
    EngineInput e;
    for (size_t k = 0; k < g_played.keys.size(); ++k)
        e.keys[k] = g_played.keys[k];
    for (int k : kViewerKeys)
        e.keys[k] = g_devices.keys[k];
    e.buttons[0] = g_played.buttons[0];
    e.buttons[1] = g_played.buttons[1];
    e.x = g_played.mouseX;
    e.y = g_played.mouseY;
    iEngineInputReplay(&e);
    const platform::Point centre = desktopCentre();
    const platform::Point cursor{centre.x + g_played.cursorDx, centre.y + g_played.cursorDy};
    platform::setReplayedCursor(&cursor);
}

void endPlayback() {
    iEngineInputReplay(nullptr);
    platform::setReplayedCursor(nullptr);
    // GameStarting filled these in; unless they are put back, the replay's keys, difficulty and
    // ship would stay in the viewer's settings.
    if (g_viewerKeys) {
        useKeys(*g_viewerKeys);
        G.Difficulty = g_viewerDifficulty;
        G.SelectedShip = g_viewerShip;
    }
    g_viewerKeys.reset();
    g_reader.reset();
    g_mode = Mode::Idle;
}

bool held(int code) {
    return (g_devices.keys[code] & kHeld) != 0;
}

} // namespace

long double FrameScaleOfMicros(int64_t micros) {
    // As the clock of a nanosecond counter would give it.
    const long double e = static_cast<long double>(micros * 1000) * (1.0L / 1'000'000'000);
    // A gap over a second or under a microsecond counts as no time: 1,500,000 is 1.5 s and returns
    // 0, while 20,000 is 0.02 s and is scaled.
    if (std::fabs(e) > 1.0L || std::fabs(e) < 0.000001L) return 0;
    return e / kFrameUnitSeconds;
}

void FrameBegins(int32_t micros) {
    g_micros = micros;
    // The empty input set by Stop lasts until here. It is lifted before playFrame, whose own input
    // would otherwise be removed.
    if (g_swallowing) iEngineInputReplay(nullptr);
    g_swallowing = false;
    g_previousDevices = g_devices;
    g_previousCursor = g_cursor;
    iEngineInputRead(g_devices);
    g_cursor = platform::cursorPosition();
    if (g_mode == Mode::Playing) {
        playFrame();
        return;
    }
    // Done even when nothing is being recorded, since GameStarting may need this frame's input.
    captureDevices();
    if (g_mode == Mode::Recording) g_writer.add(micros, g_input);
}

void SetSeedSource(SeedSource source) {
    g_seedSource = source;
}

void GameStarting() {
    if (g_mode == Mode::Waiting) {
        const Header& h = g_replay.header;
        g_viewerDifficulty = G.Difficulty;
        g_viewerShip = G.SelectedShip;
        G.Difficulty = h.difficulty;
        G.SelectedShip = h.ship;
        g_viewerKeys = settingsKeys();
        useKeys({h.keys, h.hotkey, h.hotkeyMods});
        SeedRandom(h.seed);
        g_reader = std::make_unique<FrameReader>(g_replay.frames);
        g_exhausted = false;
        g_result = PlaybackResult{};
        g_nextCheckpoint = 0;
        g_playedMicros = 0;
        g_leftPlayHash.reset();
        g_mode = Mode::Playing;
        playFrame(); // this frame is the replay's first
        return;
    }
    // Every game gets a seed of its own, drawn from the program's generator: a run with --seed repeats
    // its games too.
    auto seed = static_cast<uint32_t>(Random(0x7fffffff));
    std::optional<GameSeed> given = g_seedSource ? g_seedSource() : std::nullopt;
    if (given) seed = given->seed;
    SeedRandom(seed);
    const Keys keys = settingsKeys();
    g_recording = Header{};
    g_recording.gameVersion = NV_GAME_VERSION;
    g_recording.seed = seed;
    g_recording.ship = G.SelectedShip;
    g_recording.difficulty = G.Difficulty;
    g_recording.date = recordingDate();
    g_recording.windowed = G.Settings.WindowMode != 0;
    g_recording.keys = keys.game;
    g_recording.hotkey = keys.hotkey;
    g_recording.hotkeyMods = keys.mods;
    if (given) g_recording.ticket = given->ticket;
    g_writer.reserve(kReservedBytes);
    g_writer.clear();
    g_checkpoints.clear();
    g_recordedMicros = 0;
    g_leftPlayHash.reset();
    g_writer.add(g_micros, g_input); // this frame is the game's first
    g_mode = Mode::Recording;
}

namespace {

// The recording ends: the score as it last stood in play; where the game left play, its state hash then
// as the last checkpoint (a game the program's end cut short has none: the engine's frame went on past
// the last frame recorded, and its playback ends where the frames do).
void finishRecording(int32_t score, int32_t level, bool leftPlay) {
    if (leftPlay) g_checkpoints.push_back(frameHash());
    g_leftPlayHash.reset();
    // Leaving a game clears its counters in the frame it ends; the score stands as it last stood.
    g_last.header = g_recording;
    g_last.header.score = std::max(score, g_recording.score);
    g_last.header.level = std::max(level, g_recording.level);
    g_last.format = kFormatVersion;
    g_last.frameCount = g_writer.frames();
    g_last.frames = g_writer.bytes();
    g_last.checkpoints = g_checkpoints;
    g_mode = Mode::Idle;
}

// The playback ends after its last frame or where its game left play, whichever comes first: its result
// against the file, and a warning when they differ.
void finishPlayback(bool gameInPlay, int32_t score, int32_t level) {
    g_result.ended = !g_exhausted && g_reader && g_reader->atEnd();
    g_result.score = gameInPlay ? score : std::max(score, g_result.score);
    g_result.level = gameInPlay ? level : std::max(level, g_result.level);
    g_result.hash = frameHash();
    playbackFrameEnds(true, !gameInPlay);
    g_leftPlayHash.reset();
    g_result.micros = g_playedMicros;
    const Header& h = g_replay.header;
    if (!g_result.consistent(h))
        nv::log(nv::Level::Warn, "replays",
                "the replay ended at %d points in level %d where its file says %d in level %d%s",
                g_result.score, g_result.level, h.score, h.level,
                g_result.firstMismatchSecond >= 0 ? " (its game differs from the recorded one)" : "");
    endPlayback();
}

} // namespace

bool FrameEnds(bool gameInPlay, int32_t score, int32_t level) {
    if (g_mode == Mode::Recording) {
        const int64_t before = g_recordedMicros;
        g_recordedMicros += g_micros;
        if (CheckpointDue(before, g_recordedMicros) && g_checkpoints.size() + 2 < kMaxCheckpoints)
            g_checkpoints.push_back(frameHash());
        if (gameInPlay) {
            g_recording.score = score;
            g_recording.level = level;
        } else {
            finishRecording(score, level, true);
        }
        return false;
    }
    if (g_mode != Mode::Playing) return false;
    if (gameInPlay && !g_exhausted) {
        g_result.score = score;
        g_result.level = level;
    }
    // A game recorded to the program's end stops where its frames do, still in play.
    if (!gameInPlay || g_exhausted || g_reader->atEnd()) {
        finishPlayback(gameInPlay, score, level);
        return true;
    }
    playbackFrameEnds(false);
    return false;
}

void FinishRecording(int32_t score, int32_t level) {
    if (g_mode == Mode::Recording) finishRecording(score, level, false);
}

bool Recording() {
    return g_mode == Mode::Recording;
}

void NoteFocusLost() {
    g_focusLost = true;
}

void SetStateHashSource(uint64_t (*hash)()) {
    g_stateHash = hash;
}

void GameLeavesPlay() {
    if (g_mode == Mode::Recording || g_mode == Mode::Playing) g_leftPlayHash = stateHash();
}

const PlaybackResult& LastPlayback() {
    return g_result;
}

const Replay& LastGame() {
    return g_last;
}

void NameLastGame(const std::string& name) {
    // Must follow the FrameEnds that finished the game, because that replaces the whole header.
    g_last.header.name = name.substr(0, kMaxName);
}

void Play(const Replay& r, Purpose purpose) {
    // Ending first puts the viewer's keys back; otherwise GameStarting would save the old replay's
    // keys as the viewer's.
    if (g_mode == Mode::Playing) endPlayback();
    g_replay = r;
    g_purpose = purpose;
    // A recording under way is dropped here, since FrameEnds stores one only in Recording mode.
    g_mode = Mode::Waiting;
}

Purpose PlayingPurpose() {
    return g_purpose;
}

bool Waiting() {
    return g_mode == Mode::Waiting;
}

bool Playing() {
    return g_mode == Mode::Waiting || g_mode == Mode::Playing;
}

void Stop() {
    if (g_mode == Mode::Playing) endPlayback();
    g_mode = Mode::Idle;
    static const EngineInput nothing;
    // Comes after endPlayback, which clears the replayed input and would undo this.
    iEngineInputReplay(&nothing);
    g_swallowing = true;
}

const Header& PlayingHeader() {
    return g_replay.header;
}

bool PointerWindowed() {
    return g_mode == Mode::Playing ? g_played.windowed : G.Settings.WindowMode != 0;
}

void ReplayedWindowModeToggled() {
    // Lasts until the next frame is decoded, which brings its own recorded value.
    if (g_mode == Mode::Playing) g_played.windowed = !g_played.windowed;
}

bool ReplayedFocusLost() {
    return g_mode == Mode::Playing && g_played.focusLost;
}

bool ViewerHotkey() {
    // G.Settings holds the replay's hotkey during playback, so the viewer's saved one is checked
    // against the real devices.
    if (!g_viewerKeys || !(g_devices.keys[g_viewerKeys->hotkey] & kClicked)) return false;
    const int mods = (held(scan::LShift) || held(scan::RShift) ? 1 : 0) |
                     (held(scan::LAlt) || held(scan::RAlt) ? 2 : 0) |
                     (held(scan::LCtrl) || held(scan::RCtrl) ? 4 : 0);
    // The modifiers must match exactly: with Ctrl alone set (4), holding Ctrl and Shift gives 5
    // and fails.
    return mods == g_viewerKeys->mods;
}

bool ViewerPressedAnything() {
    for (uint8_t k : g_devices.keys)
        if (k & kClicked) return true;
    return ViewerClicked();
}

bool ViewerClicked() {
    return (g_devices.buttons[0] & kClicked) || (g_devices.buttons[1] & kClicked);
}

// Unlike ViewerPressedAnything, this also counts keys merely held and pointer movement since the
// previous frame.
bool ViewerActive() {
    for (uint8_t k : g_devices.keys)
        if (k) return true;
    return g_devices.buttons[0] || g_devices.buttons[1] || g_devices.x != g_previousDevices.x ||
           g_devices.y != g_previousDevices.y || g_cursor.x != g_previousCursor.x ||
           g_cursor.y != g_previousCursor.y;
}

bool ViewerEscape() {
    return (g_devices.keys[scan::Escape] & kClicked) != 0;
}

} // namespace replay
