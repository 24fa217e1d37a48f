// The program's spine: the window cycle, the engine's phases and the restart cycle.
#include "app/main_loop.h"

#include <fstream>
#include <string>
#include <vector>

#include "app/frame_clock.h"
#include "app/run_report.h"
#include "app/scene_init.h"
#include "engine/engine.h"
#include "input/handlers.h"
#include "log/media_report.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "state/notice.h"
#include "state/restart.h"
#include "state/shared_state.h"
#include "state/window_size.h"

namespace {

constexpr int kHotkeyAltTab = 100;
constexpr int kHotkeyAltF4 = 101;

// Pixels of the three resolutions of the options.
constexpr int32_t kResolutionPixels[3] = {307200, 480000, 786432};

enum class WaitResult { Restored, Closed, Failed };

platform::Window* g_window = nullptr;
bool g_closed = false; // the window was closed (or the program told to end) during the minimised wait

int32_t resolutionPixels(uint8_t resolution) {
    return kResolutionPixels[resolution <= 2 ? resolution : 1];
}

void GameWindowProc(const platform::Message& m) {
    using platform::MessageKind;
    if (!G.WindowProcEnabled) return;
    switch (m.kind) {
    case MessageKind::Activate:
        if (G.ShowMinimized) {
            platform::postQuitMessage(0);
            G.WindowProcEnabled = 0;
        }
        break;
    case MessageKind::Paint:
        if (iCoreIsReady()) iScreenWipe(0, 0, 0);
        break;
    case MessageKind::Close:
        iCoreIsRenderingSet(0);
        platform::postQuitMessage(0);
        g_closed = true;
        break;
    case MessageKind::ActivateApp:
        if (m.active || iCoreIsInitializing() || !iCoreIsRendering()) break;
        // A game in play stops while the player is elsewhere, as the minimise hotkey stops it.
        PauseForLostFocus();
        if (iDisplayMode() > 0) {
            // Losing the focus in full screen hands the display back: the game waits minimised.
            G.ShowMinimized = 1;
            RequestRestart();
        }
        break;
    case MessageKind::OpenFailed:
        // No browser or mail program answered the link: the game, minimised to make way, comes back and
        // says so (from full screen, by ending the minimised wait as the player's return would).
        ShowNotice("Could not open the link: no program to open it");
        if (G.ShowMinimized) {
            platform::postQuitMessage(0);
            G.WindowProcEnabled = 0;
        } else if (platform::windowIconic(g_window)) {
            platform::showWindow(g_window, platform::Show::ShowNormal);
        }
        break;
    case MessageKind::Hotkey:
        // Alt+Tab or Alt+F4 while a new minimise hotkey is awaited abandons the capture.
        if (G.ScreenState == ssBindHotkey) SetScreenState(ssOptions);
        break;
    default:
        break;
    }
}

// A window system without a window manager never shows a window minimised: after this long without
// that the game comes back by itself, since nobody could restore it.
constexpr uint32_t kNoIconGraceMs = 1500;
constexpr uint32_t kWaitTickMs = 250;

// The window waits minimised until the player brings it back (or closes the game). Only a window that
// was shown minimised and is shown again counts as brought back: a new window is mapped before the
// window manager iconifies it, and the focus it gets on the way is not the player's return (the engine
// opened on a window the window manager keeps iconified would wait for it to be viewable forever).
WaitResult minimisedWait(platform::Window* window) {
    platform::showWindow(window, platform::Show::Hide);
    if (G.ShowMinimized) platform::showWindow(window, platform::Show::Minimize);
    const uint32_t start = platform::tickCount();
    bool seenIconic = false;
    g_closed = false;
    platform::Message m;
    platform::Waited got = platform::Waited::TimedOut;
    while (!g_closed) { // an Activate that ends the wait posts the quit that ends the loop
        seenIconic = seenIconic || platform::windowIconic(window);
        got = platform::waitMessage(window, &m, kWaitTickMs);
        if (got == platform::Waited::Quit || got == platform::Waited::Failed) break;
        const bool broughtBack = !platform::windowIconic(window) &&
                                 (seenIconic || platform::tickCount() - start >= kNoIconGraceMs);
        if (got == platform::Waited::TimedOut) {
            if (broughtBack && !seenIconic) break;
            continue;
        }
        if (m.kind == platform::MessageKind::Activate && !broughtBack) continue;
        GameWindowProc(m);
    }
    if (G.ShowMinimized && !g_closed) platform::showWindow(window, platform::Show::ShowNormal);
    G.RestartRequested = 0;
    if (got == platform::Waited::Failed) return WaitResult::Failed;
    return g_closed ? WaitResult::Closed : WaitResult::Restored;
}

void registerFullScreenHotkeys(platform::Window* window) {
    if (iDisplayMode() > 0) platform::registerHotKey(window, kHotkeyAltTab, true, scan::Tab);
    if (iDisplayMode() > 0) platform::registerHotKey(window, kHotkeyAltF4, true, scan::F4);
}

void unregisterFullScreenHotkeys(platform::Window* window) {
    if (iDisplayMode() > 0) platform::unregisterHotKey(window, kHotkeyAltTab);
    if (iDisplayMode() > 0) platform::unregisterHotKey(window, kHotkeyAltF4);
}

// A minimised window shows nothing: the program sleeps on the window system's events until the
// player brings it back (or closes it), and the frame clock starts again, so no time passed meanwhile.
void waitWhileMinimised() {
    platform::Message m;
    while (platform::windowIconic(g_window) && iCoreIsRendering() && !G.RestartRequested) {
        if (platform::getMessage(g_window, &m) <= 0) break;
        GameWindowProc(m);
    }
    StartFrameClock();
}

// Files found missing or damaged are told to the player in one message box as soon as the step that met
// them is over (the scene's build, before the menus are on view; or a frame); the time the box stood
// open is no game time.
void tellBadMedia() {
    const std::vector<std::string> files = nv::takeUnshownBadMedia();
    if (files.empty()) return;
    platform::messageBox(nv::badMediaMessage(files), "Nova Vanguard: files missing or damaged", false);
    StartFrameClock();
}

// One run of the engine on a window: its phases until it stops rendering or a restart is due.
void runFramePasses(EngineSettings& s) {
    while (iCoreIsRendering()) {
        platform::Message m;
        if (platform::peekMessage(&m)) {
            GameWindowProc(m);
            continue;
        }
        if (platform::windowIconic(g_window) && iCoreIsReady() && !iCoreIsInitializing()) {
            waitWhileMinimised();
            continue;
        }
        if (!(iCoreIsActive() && iCoreIsReady())) {
            platform::sleepMs(10); // minimised or not yet ready: wait for the window system
            continue;
        }
        iCoreMain();
        if (!iCoreIsExecuting()) continue;
        if (iCoreIsInitializing()) {
            iCoreInitBegin();
            InitScene();
            iCoreInitEnd();
            tellBadMedia();
            if (iCoreErrorFlag()) break;
        }
        if (!iCoreIsRendering()) break;
        if (!iCoreIsSkippingRunPhase()) {
            iCoreRunBegin();
            DispatchFrame();
            s.HotkeyCode = G.Settings.HotkeyCode;
            iKeyClick(s.HotkeyCode);
            iCoreRunEnd();
            AfterFrame();
            tellBadMedia();
            if (G.RestartRequested || iCoreErrorFlag()) break;
        }
        if (!iCoreIsSkippingRenderPhase()) iCoreRender();
    }
}

void openAndRun(EngineSettings& s, platform::Window* window) {
    const CoreSettingsBlock block = {0, 0, s.DisplayProduct, s.VideoFlag, s.FullScreen, s.EngineTail};
    s.EngineTail = -1;
    if (!platform::windowMinimized(window)) platform::showWindow(window, platform::Show::Show);
    if (iCoreOpen(platform::nativeHandle(window), 0) && iCoreSettings(block)) {
        NoteEngineOpened();
        registerFullScreenHotkeys(window);
        runFramePasses(s);
        if (!G.RestartRequested) BeforeEngineCloses();
        iCoreExitBegin();
        iCoreExitEnd();
    }
    unregisterFullScreenHotkeys(window);
    iCoreClose();
}

} // namespace

EngineSettings MakeEngineSettings() {
    EngineSettings s;
    ApplyDisplaySettings(s);
    s.HotkeyCode = G.Settings.HotkeyCode;
    return s;
}

void ApplyDisplaySettings(EngineSettings& s) {
    const GameSettings& gs = G.Settings;
    s.FullScreen = gs.WindowMode == 1 ? 0 : -1;
    s.DisplayProduct = resolutionPixels(gs.Resolution) * (gs.ColourDepth == 1 ? 32 : 16);
    s.VideoFlag = gs.VideoSwitch1 ? 2 : 0;
    // The window shows the chosen resolution (enlarged by a whole factor on a large desktop, made smaller
    // on a small one), centred in the part of the desktop that panels leave, with a 3-pixel frame around
    // the client area.
    const platform::Point client = WindowClientSize(gs.Resolution);
    const platform::Point at = platform::placeInArea(platform::usableArea(), client);
    s.WindowLeft = at.x - 3;
    s.WindowTop = at.y - 3;
    s.WindowRight = s.WindowLeft + client.x + 6;
    s.WindowBottom = s.WindowTop + client.y + 6 + platform::captionHeight();
}

void RunEngineLoop(EngineSettings& s) {
    G.RestartRequested = 0;
    for (;;) {
        platform::WindowShape shape{
            s.WindowLeft,  s.WindowTop,    s.WindowRight - s.WindowLeft, s.WindowBottom - s.WindowTop,
            s.WindowClass, s.WindowCaption};
        shape.iconic = G.RestartRequested && !G.RestartNeeded && G.ShowMinimized;
        g_window = platform::createWindow(shape);
        if (!g_window) return;
        s.HotkeyCode = G.Settings.HotkeyCode;
        if (G.RestartRequested) {
            if (G.RestartNeeded) {
                G.RestartRequested = 0;
                ApplyDisplaySettings(s);
                platform::setClientSize(g_window, WindowClientSize(G.Settings.Resolution));
                G.RestartNeeded = 0;
            } else if (const WaitResult waited = minimisedWait(g_window); waited == WaitResult::Closed) {
                // Ended while hidden: as a close in play ends it, with the records written as usual.
                platform::destroyWindow(g_window);
                g_window = nullptr;
                return;
            } else if (waited == WaitResult::Failed) {
                platform::destroyWindow(g_window);
                g_window = nullptr;
                auto answer = platform::messageBox("Critical error on GetMessage function. Try to reset "
                                                   "program? If No, then saved data will "
                                                   "be losed!",
                                                   "Fatal error", true);
                if (answer == platform::BoxResult::Yes) continue;
                return;
            }
        }
        iCoreErrorFlagSet(0);
        G.ShowMinimized = 0;
        G.WindowProcEnabled = 1;
        openAndRun(s, g_window);
        platform::destroyWindow(g_window);
        g_window = nullptr;
        if (!G.RestartRequested) return;
    }
}

void OpenPlayUrl(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("URL=", 0) != 0) continue;
        std::string url = line.substr(4);
        if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) platform::openWithDesktop(url);
        return;
    }
}
