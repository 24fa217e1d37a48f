// Lays a text out in print space with a .wid bitmap font: one quad per visible glyph.
#pragma once

#include <string_view>
#include <vector>

#include "devices/device.h"
#include "formats/wid.h"

namespace eng {

struct TextStyle {
    float x = 0, y = 0;           // top-left corner of the first line in print space
    float scaleX = 1, scaleY = 1; // print scale
    float spacing = 0;            // print units added after every glyph
    float color[4] = {1, 1, 1, 1};
};

// Appends the glyph quads of text to out. Bytes are character codes (Latin-1); "\n" starts a new line;
// characters the font lacks take the room of a space and draw nothing. Returns the width of the
// longest line in print units.
float layoutText(const WidFont& font, uint32_t texture, std::string_view text, const TextStyle& style,
                 std::vector<DrawQuad>& out);

} // namespace eng
