// The pointer, once per frame: where it is in print space (the pointer sprite follows it), the spinning
// 3D cursor, and, when it has moved, the hover of the main menu's items and of the screen on view.
#include "input/pointer.h"

#include <cmath>

#include "input/handlers.h"
#include "input/screen_table.h"
#include "input/screens/screens.h"
#include "platform/platform.h"
#include "state/camera_poses.h"
#include "state/replay.h"
#include "state/shared_state.h"

namespace {

void placeSprite(const PointerPos& p) {
    const iVector2 at{static_cast<float>(p.x), static_cast<float>(p.y)};
    iSpriteLocationSet(G.PointerSprite, &at);
}

// The 3D cursor turns beside the pointer, in front of the menu camera or of the game camera (where the
// in-game questions stand); over a game in play or paused it is hidden.
void spinCursor(const PointerPos& p) {
    const bool gameCamera = GameCameraOn();
    if (gameCamera && (G.ScreenState == ssPlaying || G.ScreenState == ssPaused)) {
        iMeshHide(G.Cursor3D);
        return;
    }
    iMeshShow(G.Cursor3D);
    const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
    if (gameCamera)
        iMeshLocationSet(G.Cursor3D, -px / 6.9f + 0.03f, py / 6.9f + 99.5f, -2.52f);
    else
        iMeshLocationSet(G.Cursor3D, px / 6.9f + 0.08f, py / 6.9f + 9.95f, 3);
    G.CursorSpin += 3 * G.FrameScale;
    if (G.CursorSpin > 360) G.CursorSpin = 0;
    const float angle = static_cast<float>(G.CursorSpin);
    if (gameCamera)
        iMeshEulerOrientationSet(G.Cursor3D, angle, 0, 60, "xzy");
    else
        iMeshEulerOrientationSet(G.Cursor3D, angle, 0, 150, "xyz");
}

} // namespace

std::optional<PointerPos> PointerPosition() {
    PointerPos p;
    // In a window the desktop's cursor is measured against the window's client area; full screen, the
    // engine's mouse position (0..1 across the picture) is the pointer.
    if (replay::PointerWindowed()) {
        platform::Window* window = platform::findWindow("NovaVanguard");
        if (!window) return std::nullopt;
        const platform::Point cursor = platform::cursorPosition();
        const platform::Point origin = platform::clientOrigin(window);
        const platform::Point size = platform::clientSize(window);
        const int left = origin.x, top = origin.y + platform::captionHeight();
        const int right = origin.x + size.x, bottom = origin.y + size.y;
        if (cursor.x < left || cursor.x > right || cursor.y < top || cursor.y > bottom) {
            platform::showCursor(true);
            return std::nullopt;
        }
        iMeshShow(G.Cursor3D);
        const long double w = std::abs(right - left), h = std::abs(bottom - top);
        if (w <= 0 || h <= 0) return std::nullopt;
        p.x = (cursor.x - left) / w * 32 - 16;
        p.y = 12 - (cursor.y - top) / h * 24;
        placeSprite(p);
        platform::showCursor(false);
    } else {
        iMeshShow(G.Cursor3D);
        p.x = iMouseX() * 32.0L - 16;
        p.y = 12 - iMouseY() * 24.0L;
        placeSprite(p);
    }
    return p;
}

void HandlePointer() {
    if (!G.MainMenu) return;
    const std::optional<PointerPos> at = PointerPosition();
    if (!at) return;
    const PointerPos p = *at;
    spinCursor(p);
    // A far-off previous position is a stale one: forget it. A pointer at rest hovers nothing anew, so a
    // highlight the keys moved stays where they put it.
    if (std::fabs(G.PrevPointerX) > 1000) G.PrevPointerX = 0;
    if (std::fabs(G.PrevPointerY) > 1000) G.PrevPointerY = 0;
    if (p.x == G.PrevPointerX && p.y == G.PrevPointerY) return;

    screen::main_menu::HoverItems(p);
    const ScreenInput* row = ScreenInputFor(G.ScreenState);
    if (row && row->hover) row->hover(p);
    G.PrevPointerX = p.x;
    G.PrevPointerY = p.y;
}
