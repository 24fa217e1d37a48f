// The platform layer's shared part: the windows, the message queue and the quit request, the hotkeys, the
// script's input, the frame count and the pointer. The one backend init chooses does the rest: SDL2 on a
// desktop (sdl_platform.cpp), or headless (headless_platform.cpp: no window, a virtual clock).
#include "platform/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "backend.h"
#include "script.h"

// The spawned helper gets this environment unchanged. POSIX leaves the declaration to the program.
extern char** environ;

namespace platform {

namespace {

// The window is borrowed, not owned: destroyWindow removes its hotkeys so that no entry outlives
// it.
struct Hotkey {
    Window* window;
    int id;
    bool alt;
    int scanCode;
};

// Everything that one run changes lives here, so init can reset it all by swapping in a fresh
// State. Windows are kept in creation order, and the queue and the hotkeys point into them.
struct State {
    Options options;
    // Until init chooses, the desktop's, as the default options say.
    std::unique_ptr<Backend> backend = makeSdlBackend();
    // Set only once the backend has started, so that shutdown never stops one that didn't.
    bool initialised = false;
    Script script;
    std::function<void(const InputEvent&)> sink;
    int64_t frame = 0;
    int64_t nextFrameAt = 0; // counter value before which the next frame may not begin (maxFps)
    int frameMs = 13;
    std::deque<Message> queue;
    // A flag rather than a queue entry: several posts before the next read count as one quit.
    bool quitPosted = false;
    std::vector<std::unique_ptr<Window>> windows;
    // A point far off any desktop stands for "no pointer"; forgetPointer goes back to it.
    Point cursor{-100000, -100000};
    bool cursorReplayed = false; // a replay's pointer stands in for the desktop's (see setReplayedCursor)
    Point replayedCursor;
    std::vector<Hotkey> hotkeys;
    std::vector<std::string> opened;
};

State S;

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C) ask the program to end as a window close
// does, in whatever state it is: the next look at the messages finds a close. Waits are bounded
// (kSignalCheckMs), so a program sleeping on its events notices within that time.
volatile sig_atomic_t g_endSignal = 0;
constexpr uint32_t kSignalCheckMs = 200;

extern "C" void onEndSignal(int) {
    g_endSignal = 1;
}

void catchEndSignals() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

// A signal that arrived becomes one close message for the newest window.
bool takeEndSignal(Message* message) {
    if (!g_endSignal) return false;
    g_endSignal = 0;
    *message = {MessageKind::Close, shared::mainWindow()};
    return true;
}

// The opener's failure is noticed on its own thread; the main thread picks it up with the messages.
std::atomic<int> g_openerFailures{0};

bool takeOpenerFailure(Message* message) {
    int n = g_openerFailures.load();
    while (n > 0 && !g_openerFailures.compare_exchange_weak(n, n - 1)) {
    }
    if (n <= 0) return false;
    *message = {MessageKind::OpenFailed, shared::mainWindow()};
    return true;
}

// The 4:3 picture inside a client area: the largest one that fits, centred.
struct Rect {
    double x, y, w, h;
};
// Cross-multiplying compares the shape with 4:3 without a division. A 1920x1080 client is wider
// (5760 > 4320), so the picture is 1440x1080 at x 240; a 1000x1000 one gets 1000x750 at y 125.
Rect pictureRect(Point client) {
    double w = client.x, h = client.y;
    if (w * 3 > h * 4) return {(w - h * 4 / 3) / 2, 0, h * 4 / 3, h};
    return {0, (h - w * 3 / 4) / 2, w, w * 3 / 4};
}

// Script events take the same emit and post paths as real input, so the engine and the message
// loop can't tell them apart. The window is null when none is open.
void runScriptEvent(const ScriptEvent& ev) {
    using K = ScriptEvent::Kind;
    Window* w = shared::mainWindow();
    switch (ev.kind) {
    case K::KeyDown:
        shared::emit({InputEvent::Kind::KeyDown, ev.code});
        break;
    case K::KeyUp:
        shared::emit({InputEvent::Kind::KeyUp, ev.code});
        break;
    case K::ButtonDown:
        shared::emit({InputEvent::Kind::ButtonDown, ev.code});
        break;
    case K::ButtonUp:
        shared::emit({InputEvent::Kind::ButtonUp, ev.code});
        break;
    case K::Motion:
        shared::emit({InputEvent::Kind::PointerMotion, 0, ev.x, ev.y});
        break;
    case K::Close:
        shared::post({MessageKind::Close, w});
        break;
    case K::FrameTime:
        // Takes effect in this very frame, because beginFrame hands frameMs to the backend after
        // the script's events.
        S.frameMs = ev.code;
        break;
    case K::PadDown:
        shared::emit({InputEvent::Kind::PadDown, ev.code});
        break;
    case K::PadUp:
        shared::emit({InputEvent::Kind::PadUp, ev.code});
        break;
    case K::PadAxis:
        shared::emit({InputEvent::Kind::PadAxis, ev.code, ev.x});
        break;
    case K::PadRemoved:
        shared::emit({InputEvent::Kind::PadGone});
        break;
    case K::FocusLost:
    case K::FocusGained:
        shared::focusChanged(w, ev.kind == K::FocusGained);
        break;
    case K::Mouse: {
        if (!w) break;
        // Print space to client pixels through the picture rectangle.
        const PicturePoint c = clientFromPicture(clientSize(w), (ev.x + 16.0) / 32.0, (12.0 - ev.y) / 24.0);
        // Print space's y points up, hence 12 - y. The point (0, 0) becomes (0.5, 0.5) of the
        // picture, which is pixel (960, 540) in a 1920x1080 client; pointerAt turns it back into a
        // fraction for the engine.
        shared::pointerAt(w, c.x, c.y);
        break;
    }
    }
}

bool popQueued(Message* message) {
    if (S.queue.empty()) return false;
    *message = S.queue.front();
    S.queue.pop_front();
    return true;
}

// Reading the request clears it, so each quit is delivered once.
bool takeQuit() {
    if (!S.quitPosted) return false;
    S.quitPosted = false;
    return true;
}

} // namespace

namespace shared {

const std::vector<std::unique_ptr<Window>>& windows() {
    return S.windows;
}

// The newest window counts as the main one; when it is destroyed, the one created before it takes
// over.
Window* mainWindow() {
    return S.windows.empty() ? nullptr : S.windows.back().get();
}

// The sink runs at once, inside this call. Without a sink the event is dropped, not kept for
// later.
void emit(const InputEvent& event) {
    if (S.sink) S.sink(event);
}

void post(const Message& message) {
    S.queue.push_back(message);
}

// With no window the message is still posted, carrying null.
void focusChanged(Window* window, bool focused) {
    if (window) window->focused = focused;
    post({MessageKind::ActivateApp, window, focused});
}

// The pointer is handed to the engine as picture coordinates 0..1.
void pointerAt(Window* window, double cx, double cy) {
    Point origin = clientOrigin(window);
    // Client pixels become desktop coordinates here, the same space setCursorPosition takes. This
    // comes before the size check, so the position is kept even when there is no picture.
    S.cursor = {origin.x + static_cast<int>(cx), origin.y + static_cast<int>(cy)};
    const Point client = clientSize(window);
    if (client.x <= 0 || client.y <= 0) return; // no picture to point at
    // Not clamped: over the bars beside the picture the values fall below 0 or above 1.
    const PicturePoint p = pictureFromClient(client, cx, cy);
    emit({InputEvent::Kind::PointerMove, 0, static_cast<float>(p.x), static_cast<float>(p.y)});
}

void forgetPointer() {
    S.cursor = {-100000, -100000};
}

void openerFailed() {
    ++g_openerFailures;
}

// Alt must match exactly, so a hotkey registered without it doesn't fire while Alt is held. The
// earliest registration wins, and both outputs stay untouched when nothing matches.
bool hotkeyFor(int scanCode, bool alt, Window** window, int* id) {
    for (const Hotkey& h : S.hotkeys) {
        if (h.scanCode == scanCode && h.alt == alt) {
            *window = h.window;
            *id = h.id;
            return true;
        }
    }
    return false;
}

} // namespace shared

namespace {
// A name's index is its enum value, so the order must follow PadButton and PadAxis. The asserts
// below check only the lengths; a swapped pair would compile and press the wrong button.
constexpr const char* kPadButtonNames[] = {
    "south",      "east",         "west",          "north", "back",   "guide",  "start",  "leftstick",
    "rightstick", "leftshoulder", "rightshoulder", "dpup",  "dpdown", "dpleft", "dpright"};
constexpr const char* kPadAxisNames[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
static_assert(std::size(kPadButtonNames) == size_t(PadButton::Count));
static_assert(std::size(kPadAxisNames) == size_t(PadAxis::Count));

// Matching is exact, case included. "west" sits at index 2 and gives the button numbered 2; an
// unknown name gives Count, which callers must test for.
template <typename E, size_t N> E named(const char* const (&names)[N], const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    return E::Count;
}
} // namespace

PadButton padButtonNamed(const std::string& name) {
    return named<PadButton>(kPadButtonNames, name);
}

PadAxis padAxisNamed(const std::string& name) {
    return named<PadAxis>(kPadAxisNames, name);
}

PicturePoint pictureFromClient(Point clientSize, double cx, double cy) {
    const Rect pic = pictureRect(clientSize);
    if (pic.w <= 0 || pic.h <= 0) return {0.5, 0.5}; // no picture to point at: its middle
    // Undoes clientFromPicture. In a 1920x1080 client, x 240 gives 0 and x 960 gives (960 - 240) /
    // 1440 = 0.5.
    return {(cx - pic.x) / pic.w, (cy - pic.y) / pic.h};
}

PicturePoint clientFromPicture(Point clientSize, double px, double py) {
    const Rect pic = pictureRect(clientSize);
    return {pic.x + px * pic.w, pic.y + py * pic.h};
}

bool init(const Options& options, std::string* error) {
    // A fresh state swapped in (tests start the platform more than once): the previous run's is dropped
    // at the end of this call. Assigning a temporary instead made GCC 12 at -O3 report a string of the
    // temporary as maybe uninitialised.
    State fresh;
    fresh.options = options;
    std::swap(S, fresh);
    if (options.mode == Mode::Headless) S.backend = makeHeadlessBackend();
    if (!options.scriptFile.empty() && !S.script.load(options.scriptFile, error)) return false;
    if (!S.backend->start(error)) return false;
    catchEndSignals();
    S.initialised = true;
    return true;
}

// Windows close while the backend still runs, since closing is the backend's work. A second call
// finds no windows and the flag down, and does nothing.
void shutdown() {
    for (auto& w : S.windows)
        S.backend->closeWindow(*w);
    S.windows.clear();
    if (S.initialised) S.backend->stop();
    S.initialised = false;
}

Mode mode() {
    return S.options.mode;
}

Window* createWindow(const WindowShape& shape) {
    auto w = std::make_unique<Window>();
    w->shape = shape;
    // On failure the Window is freed here and never enters the list.
    if (!S.backend->openWindow(*w)) return nullptr;
    S.windows.push_back(std::move(w));
    // The caller borrows this pointer. It stays good as the list grows, because the list moves
    // only the owning pointers; destroyWindow, shutdown or a new init ends it.
    return S.windows.back().get();
}

void destroyWindow(Window* window) {
    auto it = std::find_if(S.windows.begin(), S.windows.end(), [&](auto& w) { return w.get() == window; });
    // Null or an already destroyed window ends here, so destroying twice does no harm.
    if (it == S.windows.end()) return;
    S.backend->closeWindow(**it);
    S.hotkeys.erase(std::remove_if(S.hotkeys.begin(), S.hotkeys.end(),
                                   [&](const Hotkey& h) { return h.window == window; }),
                    S.hotkeys.end());
    // Messages already waiting for this window must go too, or the loop would later hand out a
    // pointer to freed memory. Messages with a null window stay.
    S.queue.erase(
        std::remove_if(S.queue.begin(), S.queue.end(), [&](const Message& m) { return m.window == window; }),
        S.queue.end());
    // Last, because this frees the Window that the steps above still use.
    S.windows.erase(it);
}

Window* findWindow(const std::string& className) {
    for (auto& w : S.windows)
        if (w->shape.className == className) return w.get();
    return nullptr;
}

void* nativeHandle(Window* window) {
    return window ? window->native : nullptr;
}

void showWindow(Window* window, Show how) {
    if (!window) return;
    switch (how) {
    case Show::Hide:
        window->shown = false;
        break;
    case Show::Minimize:
        minimizeWindow(window);
        // Returns because minimizeWindow has told the backend already; a break would tell it
        // twice.
        return;
    case Show::ShowNormal:
    case Show::Show:
        window->shown = true;
        window->minimized = false;
        break;
    }
    S.backend->show(*window, how);
}

void minimizeWindow(Window* window) {
    if (!window) return;
    window->minimized = true;
    S.backend->show(*window, Show::Minimize);
}

void setClientSize(Window* window, Point size) {
    if (!window || size.x <= 0 || size.y <= 0) return;
    window->shape.width = size.x + 2 * kBorder;
    window->shape.height = size.y + 2 * kBorder + captionHeight();
    const Point at = placeInArea(usableArea(), size);
    window->shape.left = at.x - kBorder;
    window->shape.top = at.y - kBorder;
    S.backend->resize(*window, size);
}

bool windowMinimized(Window* window) {
    return window && window->minimized;
}

// Asks the backend for the state now, where windowMinimized gives the flag last recorded here.
bool windowIconic(Window* window) {
    return window && S.backend->iconic(*window);
}

bool windowFocused(Window* window) {
    return window && window->focused;
}

bool peekMessage(Message* message) {
    if (takeQuit()) {
        *message = {MessageKind::Quit, nullptr};
        return true;
    }
    return popQueued(message) || takeEndSignal(message) || takeOpenerFailure(message) ||
           S.backend->poll(message);
}

Waited waitMessage(Window* window, Message* message, uint32_t timeoutMs) {
    const uint32_t start = S.backend->ticks();
    for (;;) {
        if (takeQuit()) return Waited::Quit;
        if (popQueued(message) || takeEndSignal(message) || takeOpenerFailure(message))
            return Waited::Message;
        const uint32_t waited = S.backend->ticks() - start;
        if (waited >= timeoutMs) return Waited::TimedOut;
        switch (S.backend->wait(window, message, std::min(timeoutMs - waited, kSignalCheckMs))) {
        case Backend::Wait::Got:
            return Waited::Message;
        case Backend::Wait::Failed:
            return Waited::Failed;
        case Backend::Wait::Nothing:
            break;
        }
    }
}

int getMessage(Window* window, Message* message) {
    for (;;) {
        switch (waitMessage(window, message, kSignalCheckMs)) {
        case Waited::Message:
            return 1;
        case Waited::Quit:
            return 0;
        case Waited::Failed:
            return -1;
        case Waited::TimedOut:
            break;
        }
    }
}

void postQuitMessage(int) {
    S.quitPosted = true;
}

bool pumpMessages() {
    bool closing = S.quitPosted || g_endSignal;
    for (const Message& m : S.queue)
        closing = closing || m.kind == MessageKind::Close;
    const bool arriving = S.backend->closeArriving(); // always asked: the window system must be pumped
    return closing || arriving;
}

bool registerHotKey(Window* window, int id, bool alt, int scanCode) {
    // Duplicates aren't refused: the earlier one keeps answering until it is removed.
    S.hotkeys.push_back({window, id, alt, scanCode});
    return true;
}

void unregisterHotKey(Window* window, int id) {
    S.hotkeys.erase(std::remove_if(S.hotkeys.begin(), S.hotkeys.end(),
                                   [&](const Hotkey& h) { return h.window == window && h.id == id; }),
                    S.hotkeys.end());
}

void setInputSink(std::function<void(const InputEvent&)> sink) {
    S.sink = std::move(sink);
}

// Sleeps until a frame is due when frames are capped; a frame that is late starts the next period.
void paceFrames() {
    if (S.options.maxFps <= 0 || S.options.mode != Mode::Desktop) return;
    const int64_t frequency = S.backend->counterFrequency();
    const int64_t period = frequency / S.options.maxFps;
    int64_t now = S.backend->counter();
    if (S.nextFrameAt > now) {
        // Whole milliseconds, rounded down: at 60 frames a second on a nanosecond counter the
        // period is 16666666, so a full wait sleeps 16 ms and ends slightly early.
        S.backend->sleep(static_cast<uint32_t>((S.nextFrameAt - now) * 1000 / frequency));
        now = S.backend->counter();
    }
    // After an early wake the due time is the base, so the rounding doesn't add up. After a late
    // frame it is now: due at 100, now 250, period 16 gives 266, with no burst to catch up.
    S.nextFrameAt = std::max(S.nextFrameAt, now) + period;
}

void beginFrame() {
    paceFrames();
    // Counted before the script is asked, so the first frame is 1, as scripts number them.
    ++S.frame;
    for (const ScriptEvent& ev : S.script.eventsAt(static_cast<long>(S.frame)))
        runScriptEvent(ev);
    S.backend->frameBegun(S.frameMs);
    // Equality posts the close once, not again in each later frame. A limit of 0 or less means
    // none.
    if (S.options.frameLimit > 0 && S.frame == S.options.frameLimit)
        S.queue.push_back({MessageKind::Close, shared::mainWindow()});
}

void shiftVirtualClock(int64_t ns) {
    S.backend->lengthenFrame(ns);
}

int64_t frameNumber() {
    return S.frame;
}

Point cursorPosition() {
    return S.cursorReplayed ? S.replayedCursor : S.cursor;
}

void setReplayedCursor(const Point* position) {
    // Null ends the replay. The desktop's pointer was tracked all along, so cursorPosition is up
    // to date at once.
    S.cursorReplayed = position != nullptr;
    if (position) S.replayedCursor = *position;
}

Point clientOrigin(Window* window) {
    return window ? S.backend->clientOrigin(*window) : Point{};
}

Point clientSize(Window* window) {
    return window ? S.backend->clientSize(*window) : Point{};
}

Point desktopSize() {
    return S.backend->desktopSize();
}

Area usableArea() {
    return S.backend->usableArea();
}

Point placeInArea(const Area& area, Point clientSize) {
    const Point framed{clientSize.x + kFrameRoom.x, clientSize.y + kFrameRoom.y};
    return {area.x + std::max(0, (area.w - framed.x) / 2), area.y + std::max(0, (area.h - framed.y) / 2)};
}

int captionHeight() {
    return 0;
}

// The pointer belongs to the window only while it has the focus: another program's window keeps it.
void setCursorPosition(int x, int y) {
    if (S.cursorReplayed) {
        S.replayedCursor = {x, y}; // the player's own pointer stays where it is
        return;
    }
    Window* w = shared::mainWindow();
    // Without focus the request is dropped whole; even the remembered position stays.
    if (w && !w->focused) return;
    S.cursor = {x, y};
    if (w) S.backend->warpPointer(*w, x, y);
}

void showCursor(bool show) {
    S.backend->showCursor(show);
}

void setRelativePointer(bool relative) {
    S.backend->setRelativePointer(relative);
}

int64_t performanceFrequency() {
    return S.backend->counterFrequency();
}

int64_t performanceCounter() {
    return S.backend->counter();
}

uint32_t tickCount() {
    return S.backend->ticks();
}

void sleepMs(uint32_t ms) {
    S.backend->sleep(ms);
}

bool openWithDesktop(const std::string& target) {
    // Recorded before the attempt, so targets that failed to open are listed too.
    S.opened.push_back(target);
    return S.backend->openWithDesktop(target);
}

bool desktopOpenerFound() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // The <= lets an empty last entry count: "/usr/bin:" has size 9, and the second round starts
    // at 9 and looks in ".", as an empty PATH entry means the current folder.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string file = dir + "/xdg-open";
        struct stat st {};
        // The execute bit alone would also accept a folder of that name, so it must be a regular
        // file.
        if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string picturesFolder() {
    // xdg-user-dir prints the folder on one line (the home folder when none is set); no shell is involved.
    std::string folder;
    int fds[2];
    if (pipe(fds) == 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"xdg-user-dir", "PICTURES", nullptr};
        pid_t pid = 0;
        const bool started = posix_spawnp(&pid, "xdg-user-dir", &actions, nullptr,
                                          const_cast<char* const*>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent's write end must close before the reading starts, or read would wait forever
        // for an end that never comes.
        close(fds[1]);
        char buffer[512];
        ssize_t n = 0;
        while (started && (n = read(fds[0], buffer, sizeof buffer)) > 0)
            folder.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        // Collects the finished child, which would otherwise stay as a zombie.
        if (started) waitpid(pid, nullptr, 0);
        while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r'))
            folder.pop_back();
    }
    struct stat st {};
    // The printed folder counts only if it exists; otherwise the home folder is tried, then the
    // current one.
    if (!folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return folder;
    const char* home = std::getenv("HOME");
    if (home && *home && stat(home, &st) == 0 && S_ISDIR(st.st_mode)) return home;
    return ".";
}

const std::vector<std::string>& openedTargets() {
    return S.opened;
}

BoxResult messageBox(const std::string& text, const std::string& title, bool yesNo) {
    return S.backend->messageBox(text, title, yesNo);
}

} // namespace platform
