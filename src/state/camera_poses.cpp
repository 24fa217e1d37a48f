/*
 * Moves G.Camera between the menu pose and the game pose, and tells them apart by height alone: 10
 * lies below the threshold of 15 and 100 above it, so no separate flag is kept.
 */
#include "state/camera_poses.h"

#include "engine/engine.h"
#include "state/shared_state.h"

namespace {

constexpr iVector kMenuAt{0, 10, 0}, kMenuTarget{0, 10, 10};
constexpr iVector kGameAt{0, 100, 0}, kGameTarget{0, 0, -600};
// Between the menus' height and the game's.
constexpr float kGameCameraHeight = 15;

void place(const iVector& at, const iVector& target) {
    iCameraLocationSet(G.Camera, &at);
    iCameraLookAt(G.Camera, &target, 1);
}

} // namespace

void MenuCameraPose() {
    place(kMenuAt, kMenuTarget);
}
void GameCameraPose() {
    place(kGameAt, kGameTarget);
}

bool GameCameraOn() {
    iVector camera{};
    iCameraLocation(G.Camera, &camera);
    return camera.y >= kGameCameraHeight;
}
