// The platform on a real desktop: the window, its events, the pointer and the clock come from SDL2;
// documents open with the desktop's opener.
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <thread>

#include "backend.h"
#include "keymap.h"
#include "log/log.h"
#include "platform/scan_codes.h"

extern char** environ;

namespace platform {

namespace {

constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// Our pad numbering is SDL's.
static_assert(int(PadButton::South) == SDL_CONTROLLER_BUTTON_A &&
              int(PadButton::East) == SDL_CONTROLLER_BUTTON_B &&
              int(PadButton::Start) == SDL_CONTROLLER_BUTTON_START &&
              int(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              int(PadButton::Count) <= SDL_CONTROLLER_BUTTON_MAX);
static_assert(int(PadAxis::LeftY) == SDL_CONTROLLER_AXIS_LEFTY &&
              int(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT &&
              int(PadAxis::Count) == SDL_CONTROLLER_AXIS_MAX);

SDL_Window* sdlOf(const Window& window) {
    return static_cast<SDL_Window*>(window.native);
}

class SdlBackend final : public Backend {
public:
    bool start(std::string* error) override {
        // The end signals are the platform's own (see platform.cpp): SDL's would only queue a quit event
        // that nobody reads while the engine is closed.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(kSubsystems) != 0) {
            if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        // Game controllers are a welcome extra: without them the keyboard and mouse still play. The pads
        // already plugged in arrive as "added" events like the ones plugged in later.
        pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        return true;
    }

    void stop() override {
        for (auto& [id, pad] : open_)
            SDL_GameControllerClose(pad);
        open_.clear();
        if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        pads_ = false;
        SDL_QuitSubSystem(kSubsystems);
    }

    bool openWindow(Window& window) override {
        // The renderer draws straight into the window when its buffers are deep enough.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        const WindowShape& shape = window.shape;
        int cw = std::max(64, shape.width - 2 * kBorder);
        int ch = std::max(48, shape.height - 2 * kBorder - captionHeight());
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                             (shape.iconic ? SDL_WINDOW_MINIMIZED : 0);
        SDL_Window* sdl =
            SDL_CreateWindow(shape.caption.c_str(), shape.left + kBorder, shape.top + kBorder, cw, ch, flags);
        if (!sdl) {
            nv::log(nv::Level::Error, "platform", "cannot create the window: %s", SDL_GetError());
            return false;
        }
        window.native = sdl;
        return true;
    }

    void closeWindow(Window& window) override {
        if (SDL_Window* sdl = sdlOf(window)) SDL_DestroyWindow(sdl);
        window.native = nullptr;
    }

    void show(Window& window, Show how) override {
        SDL_Window* sdl = sdlOf(window);
        if (!sdl) return;
        switch (how) {
        case Show::Hide:
            SDL_HideWindow(sdl);
            break;
        case Show::Minimize:
            SDL_ShowWindow(sdl);
            SDL_MinimizeWindow(sdl);
            break;
        case Show::ShowNormal:
        case Show::Show:
            SDL_ShowWindow(sdl);
            SDL_RestoreWindow(sdl);
            break;
        }
    }

    void resize(Window& window, Point size) override {
        SDL_Window* sdl = sdlOf(window);
        if (!sdl || (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0) return;
        SDL_RestoreWindow(sdl); // a maximised window would keep its size
        SDL_SetWindowSize(sdl, size.x, size.y);
        SDL_SetWindowPosition(sdl, window.shape.left + kBorder, window.shape.top + kBorder);
    }

    Point clientOrigin(const Window& window) override {
        Point p;
        SDL_GetWindowPosition(sdlOf(window), &p.x, &p.y);
        return p;
    }

    Point clientSize(const Window& window) override {
        Point p;
        SDL_GetWindowSize(sdlOf(window), &p.x, &p.y);
        return p;
    }

    Point desktopSize() override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {1024, 768};
        return {mode.w, mode.h};
    }

    Area usableArea() override {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) {
            const Point d = desktopSize();
            return {0, 0, d.x, d.y};
        }
        return {r.x, r.y, r.w, r.h};
    }

    bool iconic(const Window& window) override {
        SDL_Window* sdl = sdlOf(window);
        return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) != 0;
    }

    bool poll(Message* message) override {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (translate(e, message)) return true;
        return false;
    }

    // While game controllers are open SDL wakes every few milliseconds to poll them, even in a blocking
    // wait: a program waiting for the player to come back would spend a good part of a core on it. No pad
    // is read during such a wait, so the polling stops until it ends.
    // SDL_WaitEventTimeout answers 0 both for a timeout and for a failure: a failure is a 0 that came
    // early with an error said.
    Wait wait(Window*, Message* message, uint32_t timeoutMs) override {
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
        SDL_Event e;
        SDL_ClearError();
        const Uint64 start = SDL_GetTicks64();
        const bool got = SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs)) != 0;
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "1");
        if (!got)
            return *SDL_GetError() && SDL_GetTicks64() - start < timeoutMs / 2 ? Wait::Failed : Wait::Nothing;
        return translate(e, message) ? Wait::Got : Wait::Nothing;
    }

    bool closeArriving() override {
        SDL_PumpEvents();
        SDL_Event events[64];
        bool closing = SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
        const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        for (int i = 0; i < n; ++i)
            closing = closing || events[i].window.event == SDL_WINDOWEVENT_CLOSE;
        return closing;
    }

    void warpPointer(Window& window, int x, int y) override {
        SDL_Window* sdl = sdlOf(window);
        if (!sdl) return;
        Point o = clientOrigin(window);
        SDL_WarpMouseInWindow(sdl, x - o.x, y - o.y);
    }

    void showCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    void setRelativePointer(bool relative) override {
        SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
    }

    int64_t counterFrequency() override { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }
    int64_t counter() override { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
    uint32_t ticks() override { return SDL_GetTicks(); }
    void sleep(uint32_t ms) override { SDL_Delay(ms); }
    void frameBegun(int) override {} // real time runs by itself

    bool openWithDesktop(const std::string& target) override {
        // No shell: the target is one argument of the desktop's opener.
        if (!desktopOpenerFound()) return false;
        const char* argv[] = {"xdg-open", target.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
            return false;
        // The opener finds the browser or mail program later; when it finds none, the player learns why
        // from its complaint and ours on stderr, and the game (minimised to make way) comes back to say so.
        std::thread([pid, target] {
            int status = 0;
            if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                nv::log(nv::Level::Warn, "platform", "xdg-open could not open %s (status %d)", target.c_str(),
                        WEXITSTATUS(status));
                shared::openerFailed();
            }
        }).detach();
        return true;
    }

    BoxResult messageBox(const std::string& text, const std::string& title, bool yesNo) override {
        const SDL_MessageBoxButtonData yesNoButtons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
                                                         {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"}};
        const SDL_MessageBoxButtonData okButton[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"}};
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_WARNING;
        // Over the game's window (a full-screen window would hide a box of its own).
        if (Window* w = shared::mainWindow()) data.window = sdlOf(*w);
        data.title = title.c_str();
        data.message = text.c_str();
        data.numbuttons = yesNo ? 2 : 1;
        data.buttons = yesNo ? yesNoButtons : okButton;
        int pressed = 0;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) return yesNo ? BoxResult::No : BoxResult::Ok;
        if (!yesNo) return BoxResult::Ok;
        return pressed == 1 ? BoxResult::Yes : BoxResult::No;
    }

private:
    // The window an event is for; null for a window already destroyed (a restart replaces the window while
    // events of the old one may still be queued: taken for the new window's, they would restore, focus or
    // minimise it by mistake).
    Window* windowOf(uint32_t sdlId) {
        for (auto& w : shared::windows())
            if (w->native && SDL_GetWindowID(sdlOf(*w)) == sdlId) return w.get();
        return nullptr;
    }

    // Turns one SDL event into input for the engine or a message for the window procedure.
    bool translate(const SDL_Event& e, Message* out) {
        switch (e.type) {
        case SDL_QUIT:
            *out = {MessageKind::Close, shared::mainWindow()};
            return true;
        case SDL_WINDOWEVENT:
            return translateWindowEvent(e.window, out);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return translateKey(e, out);
        case SDL_MOUSEMOTION: {
            Window* w = windowOf(e.motion.windowID);
            if (SDL_GetRelativeMouseMode())
                shared::emit({InputEvent::Kind::PointerMotion, 0, static_cast<float>(e.motion.xrel),
                              static_cast<float>(e.motion.yrel)});
            if (w) shared::pointerAt(w, e.motion.x, e.motion.y);
            return false;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                         : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                               : -1;
            if (button >= 0)
                shared::emit({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown
                                                            : InputEvent::Kind::ButtonUp,
                              button});
            return false;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            plugged(e.cdevice);
            return false;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button < int(PadButton::Count)) // the extra paddles stay unused
                shared::emit(
                    {e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp,
                     e.cbutton.button});
            return false;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
                shared::emit({InputEvent::Kind::PadAxis, e.caxis.axis,
                              std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f)});
            return false;
        default:
            return false;
        }
    }

    // Hot-plugging: a pad is opened when it arrives (its events flow from then on) and closed when it
    // leaves; whatever it held is let go then, so no key stays down for a pad that is gone.
    void plugged(const SDL_ControllerDeviceEvent& e) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            SDL_GameController* pad = SDL_GameControllerOpen(e.which); // which: the device index
            if (!pad) return;
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (open_.count(id)) {
                SDL_GameControllerClose(pad); // already open: SDL counts the second open
                return;
            }
            open_[id] = pad;
            return;
        }
        auto it = open_.find(e.which); // which: the instance id
        if (it == open_.end()) return;
        SDL_GameControllerClose(it->second);
        open_.erase(it);
        shared::emit({InputEvent::Kind::PadGone});
    }

    bool translateWindowEvent(const SDL_WindowEvent& e, Message* out) {
        Window* w = windowOf(e.windowID);
        nv::log(nv::Level::Debug, "platform", "%u window event %d%s", SDL_GetTicks(), int(e.event),
                w ? "" : " (stale window)");
        if (!w) return false;
        switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            *out = {MessageKind::Close, w};
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            *out = {MessageKind::Paint, w};
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (w) w->focused = false;
            *out = {MessageKind::ActivateApp, w, false};
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (w) w->focused = true;
            shared::post({MessageKind::Activate, w});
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
            shared::forgetPointer();
            return false;
        default:
            return false;
        }
    }

    bool translateKey(const SDL_Event& e, Message* out) {
        if (e.key.repeat) return false;
        int code = directInputCode(e.key.keysym.scancode);
        bool down = e.type == SDL_KEYDOWN;
        if (code == scan::LAlt || code == scan::RAlt) altDown_ = down;
        Window* hw = nullptr;
        int id = 0;
        if (down &&
            shared::hotkeyFor(code, altDown_, &hw, &id)) { // a registered hotkey never reaches the keys
            *out = {MessageKind::Hotkey, hw, true, id};
            return true;
        }
        if (code) shared::emit({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, code});
        return false;
    }

    bool altDown_ = false;
    bool pads_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

} // namespace

std::unique_ptr<Backend> makeSdlBackend() {
    return std::make_unique<SdlBackend>();
}

} // namespace platform
