/*
 * Forwards key-name and letter queries to the platform's scan-code functions.
 */
#include "menus/key_names.h"

#include "platform/scan_codes.h"

const char* KeyNameOf(uint16_t code) {
    return scan::NameOf(code);
}

// Assigning null to a std::string is undefined, hence the test.
void KeyName(uint16_t code, std::string& text) {
    if (const char* name = KeyNameOf(code)) text = name;
}

bool IsLetterKey(int code) {
    return scan::IsLetter(code);
}
