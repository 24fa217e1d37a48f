// The camera's two poses: the menus' (at (0, 10, 0) looking along +z at the backdrop) and the game's (high
// above at (0, 100, 0) looking down the field toward (0, 0, -600)). Both turn at once.
#pragma once

void MenuCameraPose();
void GameCameraPose();
// The camera stands in the game's pose (it is anywhere high above the menus' floor).
bool GameCameraOn();
