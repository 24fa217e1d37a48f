// The inside of the platform layer. The shared part (platform.cpp) keeps what a desktop and a headless run
// have in common: the windows and their flags, the message queue and the quit request, the hotkeys, the
// script, the input sink and the pointer position. What differs stands behind Backend, of which init makes
// exactly one: sdl_platform.cpp (a real desktop through SDL2) or headless_platform.cpp (no window, a
// virtual clock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct Window {
    WindowShape shape;
    void* native = nullptr; // the SDL_Window* on a desktop; null headless
    bool minimized = false;
    bool shown = false;
    bool focused = true; // has the keyboard and the pointer (until the window system says otherwise)
};

constexpr int kBorder = 3; // the outer rectangle is 3 pixels wider than the client area on each side

class Backend {
public:
    virtual ~Backend() = default;

    virtual bool start(std::string* error) = 0;
    virtual void stop() = 0; // only after a successful start

    virtual bool openWindow(Window& window) = 0; // false: the window system refused it
    virtual void closeWindow(Window& window) = 0;
    virtual void show(Window& window, Show how) = 0;           // the flags are already set
    virtual void resize(Window& window, Point clientSize) = 0; // shape already updated
    virtual Point clientOrigin(const Window& window) = 0;
    virtual Point clientSize(const Window& window) = 0;
    virtual Point desktopSize() = 0;
    virtual Area usableArea() = 0;
    // The window system shows the window minimised (asking for it is not enough: without a window manager
    // a window is never minimised).
    virtual bool iconic(const Window& window) = 0;

    // Translates the window system's waiting events until one is a message for the window procedure;
    // false when none is left. Input events go to the sink on the way.
    virtual bool poll(Message* message) = 0;
    // Blocks for one event of the window system, at most timeoutMs. Got: it became *message; Nothing: it
    // was input or nothing the window procedure handles, or none came in time (the caller looks at its
    // queue and the end signals again); Failed: the wait failed.
    enum class Wait { Got, Nothing, Failed };
    virtual Wait wait(Window* window, Message* message, uint32_t timeoutMs) = 0;
    // Lets the window system hand over what arrived; true when a close request is among it.
    virtual bool closeArriving() = 0;

    virtual void warpPointer(Window& window, int x, int y) = 0; // desktop pixels
    virtual void showCursor(bool show) = 0;
    virtual void setRelativePointer(bool relative) = 0;

    virtual int64_t counterFrequency() = 0;
    virtual int64_t counter() = 0;
    virtual uint32_t ticks() = 0;
    virtual void sleep(uint32_t ms) = 0;
    virtual void frameBegun(int frameMs) = 0; // the frame's length, for a clock that runs by frames
    // The frame that began lasts `ns` more (or less) than it was begun with: a clock that runs by frames
    // follows; a real one ignores it.
    virtual void lengthenFrame(int64_t ns) { (void)ns; }

    virtual bool openWithDesktop(const std::string& target) = 0;
    virtual BoxResult messageBox(const std::string& text, const std::string& title, bool yesNo) = 0;
};

std::unique_ptr<Backend> makeSdlBackend();
std::unique_ptr<Backend> makeHeadlessBackend();

// Whether the desktop's opener (xdg-open) is an executable file on the PATH.
bool desktopOpenerFound();

// What the shared part offers the backends.
namespace shared {
const std::vector<std::unique_ptr<Window>>& windows();
Window* mainWindow(); // the newest window, or null
void emit(const InputEvent& event);
void post(const Message& message);                    // to the back of the queue
void focusChanged(Window* window, bool focused);      // noted, and told the window procedure
void pointerAt(Window* window, double cx, double cy); // a pointer position in client pixels
void forgetPointer();                                 // the pointer left the window
bool hotkeyFor(int scanCode, bool alt, Window** window, int* id);
void openerFailed(); // from any thread: becomes one OpenFailed message
} // namespace shared

} // namespace platform
