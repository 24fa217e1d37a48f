/*
 * Checks the mapping from 16-bit key codes to key names with sample codes, with codes that must
 * have no name, and with a count over the whole range. KeyName writes into the caller's string,
 * KeyNameOf returns a pointer that is null for a code without a name, and IsLetterKey must agree
 * with those names.
 */
#include <gtest/gtest.h>

#include "menus/key_names.h"

TEST(KeyName, NamedCodes) {
    struct Case {
        uint16_t code;
        const char* name;
    };
    constexpr Case cases[] = {
        {1, "ESCAPE"},   {2, "1"},       {11, "0"},       {12, "-"},     {13, "="},      {14, "BACKSPACE"},
        {15, "TAB"},     {16, "Q"},      {25, "P"},       {26, "["},     {27, "]"},      {29, "L CTRL"},
        {30, "A"},       {38, "L"},      {42, "L SHIFT"}, {44, "Z"},     {50, "M"},      {54, "R SHIFT"},
        {56, "L ALT"},   {57, "SPACE"},  {59, "F1"},      {68, "F10"},   {87, "F11"},    {88, "F12"},
        {157, "R CTRL"}, {184, "R ALT"}, {200, "UP"},     {203, "LEFT"}, {205, "RIGHT"}, {208, "DOWN"}};
    for (const Case& c : cases) {
        std::string text = "old";
        KeyName(c.code, text);
        EXPECT_EQ(text, c.name) << "code " << c.code;
    }
}

TEST(KeyName, UnnamedCodesLeaveTheTextAlone) {
    for (uint16_t code : {0, 28, 39, 40, 41, 43, 51, 55, 58, 69, 86, 89, 156, 199, 201, 209, 255, 300}) {
        std::string text = "kept";
        KeyName(code, text);
        EXPECT_EQ(text, "kept") << "code " << code;
    }
    // Adding or dropping a name changes this count. The loop counter is an int because a uint16_t
    // would wrap before reaching 65536.
    int named = 0;
    for (int code = 0; code < 65536; ++code)
        named += KeyNameOf(static_cast<uint16_t>(code)) != nullptr;
    EXPECT_EQ(named, 66);
}

TEST(KeyName, LetterKeysAreTheLetterRows) {
    for (int code = 0; code < 256; ++code) {
        const char* name = KeyNameOf(static_cast<uint16_t>(code));
        // The null test must come first. "F1" fails on its second character, "1" and "[" on the
        // range.
        const bool letter = name && name[1] == '\0' && name[0] >= 'A' && name[0] <= 'Z';
        EXPECT_EQ(IsLetterKey(code), letter) << "code " << code;
    }
}
