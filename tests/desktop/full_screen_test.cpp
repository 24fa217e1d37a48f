// Full screen on a wide desktop, as the X server shows it: the 4:3 picture scaled into the middle, black
// bars either side, the right way up and in its own colours (the game's own screenshot, scaled).
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "desktop/desktop.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Full screen at 800 x 600, otherwise the defaults.
std::string fullScreenSettings() {
    const unsigned char bytes[48] = {0,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                     0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                     203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), 48);
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

uint32_t bigEndian(const std::string& d, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | uint8_t(d[at + i]);
    return v;
}

// Xvfb's screen file: an XWD header, the colour map, then 32-bit pixels (24-bit colour).
Pixels readScreen(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Pixels out;
    if (d.size() < 100) return out;
    const uint32_t headerSize = bigEndian(d, 0), width = bigEndian(d, 16), height = bigEndian(d, 20);
    const uint32_t lsbFirst = bigEndian(d, 28) == 0, bitsPerPixel = bigEndian(d, 44);
    const uint32_t bytesPerLine = bigEndian(d, 48), colours = bigEndian(d, 76);
    const size_t start = headerSize + size_t(colours) * 12;
    if (bitsPerPixel != 32 || !lsbFirst || d.size() < start + size_t(bytesPerLine) * height) return out;
    out.width = int(width);
    out.height = int(height);
    out.rgb.resize(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const char* p = &d[start + size_t(y) * bytesPerLine + size_t(x) * 4]; // blue, green, red, pad
            uint8_t* o = &out.rgb[(size_t(y) * width + x) * 3];
            o[0] = uint8_t(p[2]), o[1] = uint8_t(p[1]), o[2] = uint8_t(p[0]);
        }
    return out;
}

Pixels readPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Pixels out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return {};
    out.width = int(image.width);
    out.height = int(image.height);
    return out;
}

TEST(FullScreen, ThePictureFillsTheDesktopsHeightBetweenBlackBars) {
    NV_NEED_DESKTOP_TOOLS();
    scenario::GameFolder folder;
    fs::create_directories(folder / "screen");
    desktop::Display display(1920, 1080, (folder / "screen").string());
    ASSERT_TRUE(display.ready());
    folder.write("data/settings.dat", fullScreenSettings());
    // The main menu stands still but for its pointer and a few twinkling stars.
    desktop::Game game(display, folder, "400 close\n", {"--max-fps 60", "--screenshot shot.png"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(desktop::waitFor([&] { return !game.window().empty(); }, 30s)) << folder.read("stderr.txt");
    std::this_thread::sleep_for(4s);
    const Pixels screen = readScreen(folder / "screen/Xvfb_screen0");
    ASSERT_EQ(game.waitExit(60s), 0) << folder.read("stderr.txt");
    const Pixels shot = readPng(folder / "shot.png");
    ASSERT_EQ(screen.width, 1920);
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    // The bars: 240 columns each side.
    int lit = 0;
    for (int y = 0; y < 1080; y += 7)
        for (int x : {0, 100, 239, 1680, 1800, 1919})
            lit += screen.at(x, y)[0] + screen.at(x, y)[1] + screen.at(x, y)[2] > 0;
    EXPECT_EQ(lit, 0) << "the bars are not black";
    // The picture, 1440 x 1080 from column 240: bright or coloured points of the screenshot where the
    // screen shows them, within what a filter and a twinkling star change.
    int compared = 0, alike = 0;
    for (int y = 10; y < 590; y += 9)
        for (int x = 10; x < 790; x += 11) {
            const uint8_t* s = shot.at(x, y);
            if (s[0] + s[1] + s[2] < 180 && std::abs(s[0] - s[2]) < 60) continue;
            const uint8_t* w = screen.at(240 + (x * 1440 + 720) / 800, (y * 1080 + 540) / 600);
            ++compared;
            alike += std::abs(s[0] - w[0]) < 40 && std::abs(s[1] - w[1]) < 40 && std::abs(s[2] - w[2]) < 40;
        }
    ASSERT_GT(compared, 100);
    EXPECT_GT(alike, compared * 9 / 10) << alike << " of " << compared << " points as in the screenshot";
}

} // namespace
