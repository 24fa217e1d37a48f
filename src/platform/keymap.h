// SDL keyboard scancodes to DirectInput scan codes, the codes the whole game speaks.
#pragma once

namespace platform {

int directInputCode(int sdlScancode); // 0 when the key has no code
int sdlScancode(int directInputCode); // 0 when no SDL key gives that code

} // namespace platform
