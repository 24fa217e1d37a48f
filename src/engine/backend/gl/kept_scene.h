// A picture whose scene (the meshes and particles, the camera and the light) is the last picture's, as
// while the game is paused or asks a question, need not have its scene drawn again: the device keeps a
// copy of the scene's pixels and draws only the overlay over it. Plain comparisons, no OpenGL.
#pragma once

#include "../../devices/device.h"

namespace eng::gl {

// Whether two meshes draw alike (the same range, placement, texture, colours and render states).
bool sameMesh(const DrawMesh& a, const DrawMesh& b);

// Whether two frames draw the same scene: everything but the overlay quads equal.
bool sameScene(const RenderFrame& a, const RenderFrame& b);

// Makes `kept` hold the frame's scene (its overlay left empty), reusing kept's memory.
void keepScene(RenderFrame& kept, const RenderFrame& frame);

} // namespace eng::gl
