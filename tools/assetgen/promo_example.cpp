// An example of the closing promotional screen, written under examples/promo/ of the game tree. Copying
// examples/promo/* into the game folder turns the screen on: quitting then shows a picture with two link
// buttons (a page and a text of the game folder) and an exit button that works after a five-second count.
// Nothing here is part of the game folder itself, so quitting ends at once by default.
#include "assets.h"
#include "canvas.h"

namespace ag {

namespace {

constexpr const char* kDir = "examples/promo/wdata/";

struct ButtonArt {
    const char* file; // picture name stem
    const char* label;
    int left;
};
constexpr ButtonArt kButtons[] = {{"about", "ABOUT", 80}, {"notes", "NOTES", 300}, {"exit", "EXIT", 520}};
constexpr int kTop = 440, kWidth = 200, kHeight = 60;

Image background() {
    Canvas cv(800, 600);
    cairo_t* cr = cv.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 600);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.02, 0.03, 0.08);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.08, 0.12, 0.22);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // A fixed field of stars: the picture is the same on every build.
    uint32_t seed = 12345;
    for (int i = 0; i < 240; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double x = (seed >> 8) % 800, y = (seed >> 4) % 600;
        setColour(cr, pal::white.withAlpha(0.25 + (seed % 7) / 10.0));
        cairo_arc(cr, x, y, (seed % 3) * 0.5 + 0.6, 0, 6.2832);
        cairo_fill(cr);
    }
    Font title{"DejaVu Sans", true, 44, 2};
    drawText(cr, "THANKS FOR PLAYING", title, 400, 140, Align::Centre, pal::tealBright);
    drawText(cr, "NOVA VANGUARD", Font{"DejaVu Sans", true, 64, 4}, 400, 220, Align::Centre, pal::amber);
    Font body{"DejaVu Sans", false, 22, 0};
    drawText(cr, "Read about the game, or leave when the count is over.", body, 400, 330, Align::Centre,
             pal::white);
    return cv.image();
}

// lit 0: plain; 1: under the pointer; -1: the exit button while it waits.
Image button(const char* label, double lit) {
    Canvas cv(kWidth, kHeight);
    cairo_t* cr = cv.cr();
    metalPlate(cr, 2, 2, kWidth - 4, kHeight - 4, 10, lit > 0 ? 1 : 0, lit < 0 ? pal::steelLight : pal::teal);
    const Rgba ink = lit < 0 ? pal::steelLight : lit > 0 ? pal::amber : pal::white;
    drawText(cr, label, Font{"DejaVu Sans", true, 26, 2}, kWidth / 2.0, kHeight / 2.0, Align::Centre, ink);
    return cv.image();
}

std::string rect(int left) {
    return std::to_string(left) + " " + std::to_string(kTop) + " " + std::to_string(kWidth) + " " +
           std::to_string(kHeight) + "\n";
}

std::string picture(const char* stem, const char* suffix) {
    return std::string("wdata\\") + stem + suffix + ".png\n";
}

// The description: two link buttons, then the exit button; the count in amber above the exit button.
std::string config() {
    std::string c = "3\nwdata\\background.png\n";
    c += rect(kButtons[0].left) + rect(kButtons[0].left) + picture("about", "") + picture("about", "_hover") +
         "wdata\\about.html\n";
    c += rect(kButtons[1].left) + rect(kButtons[1].left) + picture("notes", "") + picture("notes", "_hover") +
         "wdata\\notes.txt\n";
    c += rect(kButtons[2].left) + rect(kButtons[2].left) + rect(kButtons[2].left) + picture("exit", "") +
         picture("exit", "_hover") + picture("exit", "_wait");
    c += "600 360\n5\n255 200 80\nTRUE\n40\n";
    return c;
}

constexpr const char* kAbout = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Nova Vanguard</title></head>
<body style="font-family:sans-serif;background:#0b1020;color:#e8e8f0;margin:2em">
<h1>Nova Vanguard</h1>
<p>A single-player arcade space shooter: pick a ship and a difficulty, survive each level's clock, collect
bonuses and enter the world high-score table.</p>
<p>This page is a document of the game folder, opened by the closing screen's first button.</p>
</body></html>
)";

constexpr const char* kNotes = "Nova Vanguard - the closing screen\n"
                               "\n"
                               "wdata/config.ini describes this screen: the background picture, the buttons\n"
                               "with their three pictures and the document each one opens, the countdown\n"
                               "and its text. A button opens only a plain file inside the game folder.\n"
                               "Remove wdata/config.ini to make quitting end the game at once.\n";

} // namespace

void makePromoExample(Assets& a) {
    const std::string dir = kDir;
    a.png(dir + "background.png", background());
    for (const ButtonArt& b : kButtons) {
        a.png(dir + b.file + ".png", button(b.label, 0));
        a.png(dir + b.file + "_hover.png", button(b.label, 1));
    }
    a.png(dir + "exit_wait.png", button("WAIT", -1));
    a.out.write(dir + "config.ini", config());
    a.out.write(dir + "about.html", std::string(kAbout));
    a.out.write(dir + "notes.txt", std::string(kNotes));
}

} // namespace ag
