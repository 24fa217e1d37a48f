// The promotional screen's description file, wdata/config.ini: the background picture, N buttons (N - 1
// link buttons that open a document of the game folder, then the exit button), the countdown and its text.
// A text file read line by line; leading spaces of a line are ignored (and a Windows line end is a line end).
//
//   line 1                N, the number of buttons (1..kMaxPromoButtons)
//   line 2                the background picture
//   per link button       hover rectangle; normal rectangle; normal picture; hover picture; document
//   the exit button       hover, normal and wait rectangles; normal, hover and wait pictures
//   then                  text x and y; countdown seconds; red green blue (0..255 each);
//                         "TRUE" when a last line with the text size follows (anything else: none)
//
// A rectangle line is "left top width height" in pixels of the 800 x 600 picture, each within
// +-kMaxPromoCoordinate. Numbers are separated by exactly one space; numbers beyond those a line needs are
// ignored. Any fault (the file ends early, an empty number line, a token that is not a number, an empty path
// or one that names no file, N out of range, a colour or a rectangle out of range, a line longer than
// kMaxPromoLineBytes, a file longer than kMaxPromoFileBytes) disables the screen, and every value read
// after the first fault is 0 or empty, as is a path that names no file.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

// Each button is three textured meshes; a screen of more than this many buttons is a broken file.
inline constexpr int32_t kMaxPromoButtons = 32;
inline constexpr int32_t kMaxPromoCoordinate = 10000; // pixels, far beyond the 800 x 600 picture
inline constexpr size_t kMaxPromoLineBytes = 4096;
inline constexpr size_t kMaxPromoFileBytes = 64 * 1024;

struct PromoRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

struct PromoButtonSpec {
    PromoRect hoverRect, normalRect, waitRect; // a link button waits with its normal rectangle and picture
    std::string normalImage, hoverImage, waitImage;
    std::string link; // document path, or "exit"
};

struct PromoDescription {
    bool enabled = false;
    int32_t buttonCount = 0;
    std::string background;
    std::vector<PromoButtonSpec> buttons; // in file order, the exit button last
    int32_t textX = 0, textY = 0;
    int32_t countdown = 0;
    uint8_t red = 0, green = 0, blue = 0;
    bool fontSizeGiven = false;
    int32_t fontSize = 0; // without a size line: the exit button's normal height x 0.4, truncated
};

// Reads a description; `exists` tells whether a path names a file.
PromoDescription ReadPromoDescription(std::istream& in,
                                      const std::function<bool(const std::string&)>& exists);
