// The operating-system services the game uses: its window and the window's messages, the pointer, the
// clock, opening documents and addresses, message boxes. Two implementations sit behind this face: SDL2
// (a real desktop) and headless (no window; input from a script; a virtual clock).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class Mode { Desktop, Headless };

// Chooses the implementation; call once before anything else. The script (may be empty) feeds input in
// both modes. Headless frames last frameMs of virtual time unless the script says otherwise.
struct Options {
    Mode mode = Mode::Desktop;
    std::string scriptFile;
    int frameLimit = 0; // > 0: the window is asked to close after this many frames
    int maxFps = 0;     // > 0: on the desktop a frame begins no sooner than 1/maxFps s after the last one
};
bool init(const Options& options, std::string* error);
void shutdown();
Mode mode();

// ---- Window and messages ---------------------------------------------------------------------------
struct Window;
struct Point {
    int x = 0, y = 0;
};

struct WindowShape {
    int left = 0, top = 0, width = 806, height = 606; // outer rectangle, as the game computes it
    std::string className;
    std::string caption;
    // Made to wait minimised: shown, it comes up as an icon that neither takes the focus nor covers the
    // desktop, until the player brings it back.
    bool iconic = false;
};
Window* createWindow(const WindowShape& shape); // not shown yet
void destroyWindow(Window* window);
Window* findWindow(const std::string& className); // the live window of that class, or null
void* nativeHandle(Window* window);               // what the engine opens on (SDL_Window* or null)
enum class Show { Hide, Minimize, ShowNormal, Show };
void showWindow(Window* window, Show how);
void minimizeWindow(Window* window); // the system command "minimise"
// Gives a window in a window (not full screen) this client size, centred on the desktop.
void setClientSize(Window* window, Point size);
bool windowMinimized(Window* window);
bool windowFocused(Window* window); // has the keyboard and the pointer
bool windowIconic(Window* window);  // shown minimised by the window system (not merely asked to be)

// Messages the game's window procedure handles, translated from the window system's events.
// OpenFailed: the desktop's opener, started by openWithDesktop, ended without opening its target.
enum class MessageKind { Activate, Paint, Close, ActivateApp, Hotkey, Quit, OpenFailed, Other };
struct Message {
    MessageKind kind = MessageKind::Other;
    Window* window = nullptr;
    bool active = true; // ActivateApp: false when the application loses the focus
    int hotkeyId = 0;   // Hotkey
};
bool peekMessage(Message* message);               // non-blocking; false when the queue is empty
int getMessage(Window* window, Message* message); // blocking; > 0 a message, 0 quit, < 0 failure
// As getMessage, waiting at most timeoutMs: TimedOut when nothing for the window procedure came by then.
enum class Waited { Message, Quit, Failed, TimedOut };
Waited waitMessage(Window* window, Message* message, uint32_t timeoutMs);
void postQuitMessage(int code);
// For a program that waits on purpose (the level start's loading pictures): lets the window system
// hand over what arrived meanwhile, so the window stays responsive. Nothing is taken off the queue:
// the main loop still gets every message and input event in order. True when a close is among them.
bool pumpMessages();
bool registerHotKey(Window* window, int id, bool alt, int scanCode);
void unregisterHotKey(Window* window, int id);

// ---- Input events (keyboard scan codes are DirectInput codes) ----------------------------------------
// Game controller buttons and axes, numbered as SDL's game controller numbers them (the usual pad layout:
// South is the lower face button, "A" on many pads).
enum class PadButton {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
// Script and log names: "south", "dpup", "leftx", ... (-1 / Count when unknown).
PadButton padButtonNamed(const std::string& name);
PadAxis padAxisNamed(const std::string& name);

struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        ButtonDown,
        ButtonUp,
        PointerMove,
        PointerMotion,
        PadDown, // code: PadButton
        PadUp,
        PadAxis, // code: PadAxis; x: -1..1 (sticks: right and down positive), 0..1 (triggers)
        PadGone, // the controller went away: whatever it held is let go
    } kind;
    int code = 0;       // scan code, or button 0 left / 1 right, or the pad's button or axis
    float x = 0, y = 0; // PointerMove: pointer in the picture, 0..1; PointerMotion: relative, in pixels
};
// The engine registers itself here to receive the input events of the window and of the script.
void setInputSink(std::function<void(const InputEvent&)> sink);
// Called once by the engine at the start of each frame's run phase: delivers the script's events for
// that frame and, headless, advances the virtual clock by the frame's length.
void beginFrame();
int64_t frameNumber(); // frames begun so far
// Headless, moves the virtual clock (nanoseconds, which the sounds run by) on or back, so that a replay's
// frames begin as far apart as in the recorded game and its sounds start on the frames they started on
// there; on a desktop the real clock runs as it does.
void shiftVirtualClock(int64_t ns);

// ---- Pointer ----------------------------------------------------------------------------------------
// The picture is 4:3 whatever the window: the largest such rectangle, centred, with bars beside or above
// and below it. These map a point of the client area (in the window's units) to the picture, 0..1 across
// and down (outside 0..1 over the bars), and back.
struct PicturePoint {
    double x = 0, y = 0;
};
PicturePoint pictureFromClient(Point clientSize, double cx, double cy);
PicturePoint clientFromPicture(Point clientSize, double px, double py);

Point cursorPosition(); // in desktop pixels
// While set, cursorPosition answers this point and setCursorPosition moves it instead of the desktop's
// pointer (a replay playing); null hands both back to the desktop.
void setReplayedCursor(const Point* position);
Point clientOrigin(Window* window); // the client area's top-left corner in desktop pixels
Point clientSize(Window* window);
Point desktopSize();
// The part of the desktop a window may use: the display less the desktop's panels and docks.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};
Area usableArea();
// What a window manager's frame may take around a client area (a title bar and thin borders): a generous
// guess, since the frame is known only once the window is on view.
constexpr Point kFrameRoom{16, 48};
// Where the game asks a window of this client size to stand so that, with the window manager's frame
// around it, it is centred in the area: the frame's top-left corner, as window managers read the request.
Point placeInArea(const Area& area, Point clientSize);
int captionHeight();                  // 0: the caption is not part of the client rectangle here
void setCursorPosition(int x, int y); // desktop pixels
void showCursor(bool show);
void setRelativePointer(bool relative); // steering by relative motion while playing

// ---- Clock -------------------------------------------------------------------------------------------
int64_t performanceFrequency();
int64_t performanceCounter();
uint32_t tickCount();      // milliseconds
void sleepMs(uint32_t ms); // costs no real time headless

// ---- Shell and message box ---------------------------------------------------------------------------
// Opens an http(s) or mailto address, or a local document, with the desktop's handler; no shell is
// involved and the target is passed as one argument. Returns false when nothing could be started: the
// desktop's opener (xdg-open) is not on the PATH. Headless runs look for the opener but start nothing.
bool openWithDesktop(const std::string& target);
// The user's pictures folder (xdg-user-dir PICTURES, else the home folder, else the working folder).
std::string picturesFolder();
enum class BoxResult { Yes, No, Ok };
BoxResult messageBox(const std::string& text, const std::string& title, bool yesNo);
// Every target handed to openWithDesktop so far (headless runs only record them).
const std::vector<std::string>& openedTargets();

} // namespace platform
