// Scene initialisation: the engine's init phase at start and after every restart.
#pragma once

void InitScene();
