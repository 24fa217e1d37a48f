// The platform layer: one implementation with two faces. On a desktop the window, its events, the
// pointer and the clock come from SDL2; headless there is no window at all, the clock is virtual (each
// frame lasts 13 ms unless the script says otherwise, sleeps cost no real time) and the user who would
// restore a minimised window comes back at once.
#include "platform/platform.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "keymap.h"
#include "script.h"

extern char** environ;

namespace platform {

struct Window {
    WindowShape shape;
    SDL_Window* sdl = nullptr;
    bool minimized = false;
    bool shown = false;
};

namespace {

constexpr int kHeadlessDesktopW = 1024;
constexpr int kHeadlessDesktopH = 768;
constexpr int kBorder = 3; // the outer rectangle is 3 pixels wider than the client area on each side

struct Hotkey {
    Window* window;
    int id;
    bool alt;
    int scanCode;
};

struct State {
    Options options;
    bool initialised = false;
    Script script;
    std::function<void(const InputEvent&)> sink;
    int64_t frame = 0;
    int64_t virtualNs = 0;
    int frameMs = 13;
    std::deque<Message> queue;
    bool quitPosted = false;
    std::vector<std::unique_ptr<Window>> windows;
    Point cursor{-100000, -100000};
    std::vector<Hotkey> hotkeys;
    std::vector<std::string> opened;
    bool altDown = false;
};

State S;

bool headless() {
    return S.options.mode == Mode::Headless;
}

Window* mainWindow() {
    return S.windows.empty() ? nullptr : S.windows.back().get();
}

void emit(const InputEvent& ev) {
    if (S.sink) S.sink(ev);
}

// The 4:3 picture inside a client area: the largest one that fits, centred.
struct Rect {
    double x, y, w, h;
};
Rect pictureRect(Point client) {
    double w = client.x, h = client.y;
    if (w * 3 > h * 4) return {(w - h * 4 / 3) / 2, 0, h * 4 / 3, h};
    return {0, (h - w * 3 / 4) / 2, w, w * 3 / 4};
}

// A pointer position in client pixels, handed to the engine as picture coordinates 0..1.
void pointerAt(Window* w, double cx, double cy) {
    Point origin = clientOrigin(w);
    S.cursor = {origin.x + static_cast<int>(cx), origin.y + static_cast<int>(cy)};
    Rect pic = pictureRect(clientSize(w));
    emit({InputEvent::Kind::PointerMove, 0, static_cast<float>((cx - pic.x) / pic.w),
          static_cast<float>((cy - pic.y) / pic.h)});
}

void runScriptEvent(const ScriptEvent& ev) {
    using K = ScriptEvent::Kind;
    Window* w = mainWindow();
    switch (ev.kind) {
    case K::KeyDown:
        emit({InputEvent::Kind::KeyDown, ev.code});
        break;
    case K::KeyUp:
        emit({InputEvent::Kind::KeyUp, ev.code});
        break;
    case K::ButtonDown:
        emit({InputEvent::Kind::ButtonDown, ev.code});
        break;
    case K::ButtonUp:
        emit({InputEvent::Kind::ButtonUp, ev.code});
        break;
    case K::Motion:
        emit({InputEvent::Kind::PointerMotion, 0, ev.x, ev.y});
        break;
    case K::Close:
        S.queue.push_back({MessageKind::Close, w});
        break;
    case K::FrameTime:
        S.frameMs = ev.code;
        break;
    case K::Mouse: {
        if (!w) break;
        // Print space to client pixels through the picture rectangle.
        Rect pic = pictureRect(clientSize(w));
        pointerAt(w, pic.x + (ev.x + 16.0) / 32.0 * pic.w, pic.y + (12.0 - ev.y) / 24.0 * pic.h);
        break;
    }
    }
}

Window* windowOf(uint32_t sdlId) {
    for (auto& w : S.windows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == sdlId) return w.get();
    return mainWindow();
}

bool hotkeyFor(int scan, Window** window, int* id) {
    for (const Hotkey& h : S.hotkeys) {
        if (h.scanCode == scan && h.alt == S.altDown) {
            *window = h.window;
            *id = h.id;
            return true;
        }
    }
    return false;
}

// Turns one SDL event into input for the engine or a message for the window procedure.
bool translate(const SDL_Event& e, Message* out) {
    switch (e.type) {
    case SDL_QUIT:
        *out = {MessageKind::Close, mainWindow()};
        return true;
    case SDL_WINDOWEVENT: {
        Window* w = windowOf(e.window.windowID);
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            *out = {MessageKind::Close, w};
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            *out = {MessageKind::Paint, w};
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            *out = {MessageKind::ActivateApp, w, false};
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            S.queue.push_back({MessageKind::Activate, w});
            *out = {MessageKind::ActivateApp, w, true};
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            if (w) w->minimized = false;
            *out = {MessageKind::Activate, w};
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (w) w->minimized = true;
            return false;
        case SDL_WINDOWEVENT_LEAVE:
            S.cursor = {-100000, -100000};
            return false;
        default:
            return false;
        }
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) return false;
        int code = directInputCode(e.key.keysym.scancode);
        bool down = e.type == SDL_KEYDOWN;
        if (code == 56 || code == 184) S.altDown = down;
        Window* hw = nullptr;
        int id = 0;
        if (down && hotkeyFor(code, &hw, &id)) { // a registered hotkey never reaches the game's keys
            *out = {MessageKind::Hotkey, hw, true, id};
            return true;
        }
        if (code) emit({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, code});
        return false;
    }
    case SDL_MOUSEMOTION: {
        Window* w = windowOf(e.motion.windowID);
        if (SDL_GetRelativeMouseMode())
            emit({InputEvent::Kind::PointerMotion, 0, static_cast<float>(e.motion.xrel),
                  static_cast<float>(e.motion.yrel)});
        if (w) pointerAt(w, e.motion.x, e.motion.y);
        return false;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (button >= 0)
            emit({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp,
                  button});
        return false;
    }
    default:
        return false;
    }
}

bool popQueued(Message* message) {
    if (S.queue.empty()) return false;
    *message = S.queue.front();
    S.queue.pop_front();
    return true;
}

} // namespace

bool init(const Options& options, std::string* error) {
    S = State{};
    S.options = options;
    if (!options.scriptFile.empty() && !S.script.load(options.scriptFile, error)) return false;
    if (!headless() && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    S.initialised = true;
    return true;
}

void shutdown() {
    for (auto& w : S.windows)
        if (w->sdl) SDL_DestroyWindow(w->sdl);
    S.windows.clear();
    if (S.initialised && !headless()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    S.initialised = false;
}

Mode mode() {
    return S.options.mode;
}

Window* createWindow(const WindowShape& shape) {
    auto w = std::make_unique<Window>();
    w->shape = shape;
    if (!headless()) {
        // The renderer draws straight into the window when its buffers are deep enough.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        int cw = std::max(64, shape.width - 2 * kBorder);
        int ch = std::max(48, shape.height - 2 * kBorder - captionHeight());
        w->sdl = SDL_CreateWindow(shape.caption.c_str(), shape.left + kBorder, shape.top + kBorder, cw, ch,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!w->sdl) {
            std::fprintf(stderr, "novavanguard: cannot create the window: %s\n", SDL_GetError());
            return nullptr;
        }
    }
    S.windows.push_back(std::move(w));
    return S.windows.back().get();
}

void destroyWindow(Window* window) {
    auto it = std::find_if(S.windows.begin(), S.windows.end(), [&](auto& w) { return w.get() == window; });
    if (it == S.windows.end()) return;
    if ((*it)->sdl) SDL_DestroyWindow((*it)->sdl);
    S.hotkeys.erase(std::remove_if(S.hotkeys.begin(), S.hotkeys.end(),
                                   [&](const Hotkey& h) { return h.window == window; }),
                    S.hotkeys.end());
    S.queue.erase(
        std::remove_if(S.queue.begin(), S.queue.end(), [&](const Message& m) { return m.window == window; }),
        S.queue.end());
    S.windows.erase(it);
}

Window* findWindow(const std::string& className) {
    for (auto& w : S.windows)
        if (w->shape.className == className) return w.get();
    return nullptr;
}

void* nativeHandle(Window* window) {
    return window ? window->sdl : nullptr;
}

void showWindow(Window* window, Show how) {
    if (!window) return;
    switch (how) {
    case Show::Hide:
        window->shown = false;
        if (window->sdl) SDL_HideWindow(window->sdl);
        break;
    case Show::Minimize:
        minimizeWindow(window);
        break;
    case Show::ShowNormal:
    case Show::Show:
        window->shown = true;
        window->minimized = false;
        if (window->sdl) {
            SDL_ShowWindow(window->sdl);
            SDL_RestoreWindow(window->sdl);
        }
        break;
    }
}

void minimizeWindow(Window* window) {
    if (!window) return;
    window->minimized = true;
    if (window->sdl) {
        SDL_ShowWindow(window->sdl);
        SDL_MinimizeWindow(window->sdl);
    }
}

bool windowMinimized(Window* window) {
    return window && window->minimized;
}

bool peekMessage(Message* message) {
    if (S.quitPosted) {
        S.quitPosted = false;
        *message = {MessageKind::Quit, nullptr};
        return true;
    }
    if (popQueued(message)) return true;
    if (headless()) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (translate(e, message)) return true;
    return false;
}

int getMessage(Window* window, Message* message) {
    for (;;) {
        if (S.quitPosted) {
            S.quitPosted = false;
            return 0;
        }
        if (popQueued(message)) return 1;
        if (headless()) {
            // Nobody is there to restore a minimised window: the player comes back at once.
            *message = {MessageKind::Activate, window};
            if (window) window->minimized = false;
            return 1;
        }
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) return -1;
        if (translate(e, message)) return 1;
    }
}

void postQuitMessage(int) {
    S.quitPosted = true;
}

bool pumpMessages() {
    bool closing = S.quitPosted;
    for (const Message& m : S.queue)
        closing = closing || m.kind == MessageKind::Close;
    if (headless()) return closing;
    SDL_PumpEvents();
    SDL_Event events[64];
    if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) closing = true;
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        closing = closing || events[i].window.event == SDL_WINDOWEVENT_CLOSE;
    return closing;
}

bool registerHotKey(Window* window, int id, bool alt, int scanCode) {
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

void beginFrame() {
    ++S.frame;
    for (const ScriptEvent& ev : S.script.eventsAt(static_cast<long>(S.frame)))
        runScriptEvent(ev);
    if (headless()) S.virtualNs += static_cast<int64_t>(S.frameMs) * 1000000;
    if (S.options.frameLimit > 0 && S.frame == S.options.frameLimit)
        S.queue.push_back({MessageKind::Close, mainWindow()});
}

int64_t frameNumber() {
    return S.frame;
}

Point cursorPosition() {
    return S.cursor;
}

Point clientOrigin(Window* window) {
    if (!window) return {};
    if (window->sdl) {
        Point p;
        SDL_GetWindowPosition(window->sdl, &p.x, &p.y);
        return p;
    }
    return {window->shape.left + kBorder, window->shape.top + kBorder + captionHeight()};
}

Point clientSize(Window* window) {
    if (!window) return {};
    if (window->sdl) {
        Point p;
        SDL_GetWindowSize(window->sdl, &p.x, &p.y);
        return p;
    }
    return {window->shape.width - 2 * kBorder, window->shape.height - 2 * kBorder - captionHeight()};
}

Point desktopSize() {
    if (headless()) return {kHeadlessDesktopW, kHeadlessDesktopH};
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {1024, 768};
    return {mode.w, mode.h};
}

int captionHeight() {
    return 0;
}

void setCursorPosition(int x, int y) {
    S.cursor = {x, y};
    Window* w = mainWindow();
    if (w && w->sdl) {
        Point o = clientOrigin(w);
        SDL_WarpMouseInWindow(w->sdl, x - o.x, y - o.y);
    }
}

void showCursor(bool show) {
    if (!headless()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void setRelativePointer(bool relative) {
    if (!headless()) SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

int64_t performanceFrequency() {
    return headless() ? 1000000000 : static_cast<int64_t>(SDL_GetPerformanceFrequency());
}

int64_t performanceCounter() {
    return headless() ? S.virtualNs : static_cast<int64_t>(SDL_GetPerformanceCounter());
}

uint32_t tickCount() {
    return headless() ? static_cast<uint32_t>(S.virtualNs / 1000000) : SDL_GetTicks();
}

void sleepMs(uint32_t ms) {
    if (headless())
        S.virtualNs += static_cast<int64_t>(ms) * 1000000;
    else
        SDL_Delay(ms);
}

bool openWithDesktop(const std::string& target) {
    S.opened.push_back(target);
    if (headless()) return true;
    // No shell: the target is one argument of the desktop's opener.
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

const std::vector<std::string>& openedTargets() {
    return S.opened;
}

BoxResult messageBox(const std::string& text, const std::string& title, bool yesNo) {
    if (headless()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return yesNo ? BoxResult::No : BoxResult::Ok;
    }
    const SDL_MessageBoxButtonData yesNoButtons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
                                                     {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"}};
    const SDL_MessageBoxButtonData okButton[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"}};
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_WARNING;
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = yesNo ? yesNoButtons : okButton;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return yesNo ? BoxResult::No : BoxResult::Ok;
    if (!yesNo) return BoxResult::Ok;
    return pressed == 1 ? BoxResult::Yes : BoxResult::No;
}

} // namespace platform
