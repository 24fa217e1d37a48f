// Names of keyboard scan codes, as the options screen shows key bindings and the name entry types letters.
#pragma once

#include <cstdint>
#include <string>

// The name of a scan code, or null for a code without one.
const char* KeyNameOf(uint16_t code);
// Sets text to the code's name; a code without a name leaves text as it was.
void KeyName(uint16_t code, std::string& text);

// Letter keys: Q..P, A..L, Z..M.
bool IsLetterKey(int code);
