// The menu art: the five texture packs, the menu backdrop, the pointer and the six help pages.
// Every picture is painted in the screen coordinates of the quad that shows it (layout.h), so labels
// sit where the game prints its texts and where the pointer's click regions are. The quads, and the
// index each picture goes to in its pack, are the menu layout's rows (menu_layout/screens.h), which the
// game builds its screens from.
#include <cstring>
#include <stdexcept>
#include <string>

#include "layout.h"
#include "menu_layout/screens.h"
#include "textures.h"
#include "widgets.h"

namespace ag {

namespace {

namespace ml = menu_layout;

using Painter = std::function<void(Canvas&, cairo_t*)>;

struct Btn2 {
    const ml::Element* e;
    Look look;
};

// Collects what the makers below produce. Pictures go into the packs by index and into the
// previews by depth, and makeMenus writes the packs and renders the previews after the last maker,
// so nothing here is complete before that.
struct Art {
    explicit Art(Assets& as) : a(as) {}
    Assets& a;
    Pack mainMenu, optMenu, startGame, forms, loading;
    Preview mainPv{"main menu"}, videoPv{"options: video"}, soundPv{"options: sound"},
        keysPv{"options: controls"}, shipPv{"ship selection"}, startPv{"game start"}, helpPv{"help"},
        scoresPv{"high scores"}, quitPv{"quit dialog"}, entryPv{"name entry"}, askPv{"in-game question"},
        loadPv{"loading"};

    // Besides storing the picture in the pack it returns the pixels, so that the caller can add
    // them to previews without painting or decoding them again.
    Image put(Pack& pack, const char* name, int index, const Place& pl, const Painter& p,
              double res = kMenuRes) {
        Image img = paintAt(pl, p, res);
        pack.put(index, img, name);
        return img;
    }
    // The picture of an element of the menu layout, painted for its place, into its pack under its index.
    Image put(const ml::Element& e, const Place& pl, const Painter& p, double res = kMenuRes) {
        return put(packNamed(e.pack), packName(e), e.index, pl, p, res);
    }
    void put(const ml::Element& e, const Image& img) { packNamed(e.pack).put(e.index, img, packName(e)); }
    // The label is what follows the first backslash, so a pack path must hold one: a path of
    // data\Forms.dat would give Forms.dat.
    static const char* packName(const ml::Element& e) { return std::strchr(e.pack, '\\') + 1; }
    // Compares the text, not the pointers, so equal paths from different places match. A path that
    // fits no pack throws, which ends the run before makeMenus has written any pack.
    Pack& packNamed(const char* path) {
        if (!std::strcmp(path, ml::kMainMenuPack)) return mainMenu;
        if (!std::strcmp(path, ml::kOptMenuPack)) return optMenu;
        if (!std::strcmp(path, ml::kStartGamePack)) return startGame;
        if (!std::strcmp(path, ml::kFormsPack)) return forms;
        if (!std::strcmp(path, ml::kLoadingPack)) return loading;
        throw std::runtime_error(std::string("no such pack: ") + path);
    }
};

// ---- Main menu --------------------------------------------------------------------------------------------
// The items by their slot in the layout (items 1, 2, 3, 5, 4, 6, 8, 7 there), painted in the order of
// their pictures.
struct MenuItem {
    int slot;
    const char* text;
    // Left, top, right and bottom in view pixels. The plate and the text's centre both come from
    // it: {24, 19, 200, 61} puts NEW GAME at (112, 40).
    Box box;
    double font;
    // The slot serves both layout tables, so the plain and the lit row of an item must stand at
    // the same position in them.
    const ml::Element& plain() const { return ml::main_menu::kItems[slot]; }
    const ml::Element& lit() const { return ml::main_menu::kLitItems[slot]; }
};
// clang-format off
const MenuItem kItems[] = {
    {0, "NEW GAME", {24, 19, 200, 61},    19},
    {1, "OPTIONS",  {208, 19, 414, 61},   19},
    {2, "SCORES",   {24, 69, 136, 106},   15},
    {4, "WEBSITE",  {144, 69, 276, 106},  15},
    {3, "HELP",     {24, 114, 101, 163},  15},
    {5, "EXIT",     {109, 114, 198, 163}, 15},
    {7, "NEWS",     {646, 446, 784, 505}, 17},
    {6, "CONTACT",  {602, 526, 784, 577}, 17},
};
// clang-format on

void menuItem(Canvas& cv, const MenuItem& it, Look look) {
    double slant = it.box.h() * 0.4;
    plate(cv, slanted(it.box, slant), look);
    Font f{"DejaVu Sans", true, it.font, it.font * 0.08};
    bool lit = look == Look::Lit;
    glowText(cv, it.text, f, it.box.cx(), it.box.cy(), Align::Centre,
             lit ? pal::white : pal::teal.mix(pal::white, 0.2), 7, lit ? 1.0 : 0.25);
}

void techLines(cairo_t* cr, const Outline& o) {
    cairo_save(cr);
    pathOf(cr, o);
    cairo_set_source_rgba(cr, 0.01, 0.03, 0.06, 0.72);
    // The path is kept for the outline's stroke. The stroke then clears it, which is why pathOf
    // runs again for the clip.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, pal::teal.withAlpha(0.8));
    cairo_stroke(cr);
    pathOf(cr, o);
    cairo_clip(cr);
    // One line in five pixels, clipped to the outline. The restore at the end also lifts the clip;
    // without it the callers' later lines and lights outside the outline would be cut off.
    for (double y = 0; y < 600; y += 5) {
        cairo_rectangle(cr, 0, y, 800, 1);
        cairo_set_source_rgba(cr, 0.2, 0.7, 0.9, 0.04);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The menu backdrop: deep space, a nebula, a ringed planet and the game's name.
Image menuBackdrop() {
    // The noise steps keep the picture's 4:3 shape, 3 to 2.25 and 5 to 3.75, so the clouds are not
    // stretched sideways when the unit square is spread over 800 x 600.
    Image sky = shade(800, 600, [](double u, double v) {
        double n = fbm(u * 3, v * 2.25, 0, 0, 71, 6), m = fbm(u * 5 + 3, v * 3.75, 0, 0, 72, 5);
        Rgba c = Rgba{0.01, 0.015, 0.04, 1}.mix({0.02, 0.05, 0.12, 1}, v);
        // smoothstep gives 0 below its first edge, so the purple leaves the sky alone wherever n
        // is under 0.5 and reaches its full share of 0.7 from 0.85 on. The teal works the same way
        // with m.
        c = c.mix({0.3, 0.08, 0.35, 1}, smoothstep(0.5, 0.85, n) * 0.7);
        c = c.mix({0.05, 0.4, 0.5, 1}, smoothstep(0.55, 0.9, m) * 0.55);
        return c;
    });
    // A fixed seed gives the same sky on each run. The cloud bands draw from this generator after
    // the stars, so changing the number of stars or of draws per star also changes the bands.
    Rng rng(73);
    for (int k = 0; k < 900; ++k) {
        int x = rng.below(800), y = rng.below(600);
        // The power makes bright stars rare: a draw of 0.5 becomes 0.18 and adds about 144 to each
        // colour channel, while a draw of 1 would add 255. The min keeps the sum inside a byte.
        double b = std::pow(rng.uniform(), 2.5);
        uint8_t* p = sky.at(x, y);
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(std::min(255.0, p[c] + 120 + 135 * b));
    }
    Canvas cv(800, 600);
    cairo_t* cr = cv.cr();
    cairo_surface_t* s = toCairo(sky);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    // The context holds its own reference to the surface while it is the source, so ours can be
    // given up right after painting.
    cairo_surface_destroy(s);
    // the planet, low on the left, lit from the upper right
    double px = 150, py = 700, pr = 330;
    // The halo comes first because the disc is painted over its middle: it is 8 pixels wider than
    // the planet, so what stays visible is a rim. The centre lies under the view's lower edge, and
    // the disc's top is at 370.
    glow(cv, 40, Rgba{0.2, 0.6, 1, 0.7}, [&](cairo_t* g) {
        cairo_arc(g, px, py, pr + 8, 0, 2 * kPi);
        cairo_fill(g);
    });
    // The bright spot is moved up and to the right for the light. Its circle must stay inside the
    // outer one, or the gradient would become a cone: it is 244 pixels from the centre plus a
    // radius of 40, under 330.
    cairo_pattern_t* g = cairo_pattern_create_radial(px + 140, py - 200, 40, px, py, pr);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.75, 0.95);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.12, 0.3, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.01, 0.03, 0.08);
    cairo_arc(cr, px, py, pr, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // cloud bands
    cairo_save(cr);
    cairo_arc(cr, px, py, pr, 0, 2 * kPi);
    cairo_clip(cr);
    // Bands start 26 pixels apart, give or take 6, over the planet's full width; the clip trims
    // them to the disc. The last ones lie under the view's lower edge.
    for (int k = 0; k < 14; ++k) {
        double yy = py - pr + k * 26 + rng.range(-6, 6);
        cairo_rectangle(cr, px - pr, yy, 2 * pr, rng.range(4, 12));
        cairo_set_source_rgba(cr, 0.8, 0.9, 1, rng.range(0.03, 0.09));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // a ring, tilted
    cairo_save(cr);
    // Cairo applies the scale first, then the turn, then the move, so the circles become flat
    // ellipses that are tilted and centred on the planet. The stroke happens under the same scale,
    // so the lines are thinner at the ring's top than near its ends.
    cairo_translate(cr, px, py);
    cairo_rotate(cr, -0.28);
    cairo_scale(cr, 1, 0.18);
    for (int k = 0; k < 5; ++k) {
        // Angles from pi to 2 pi are the upper half, as y grows downward, so the lower half of the
        // ring is left out. The radii run from about 446 to 538 pixels, and the outer circles are
        // wider and fainter.
        cairo_arc(cr, 0, 0, pr * (1.35 + 0.07 * k), kPi * 1.02, kPi * 1.98);
        cairo_set_line_width(cr, 10 + 3 * k);
        cairo_set_source_rgba(cr, 0.75, 0.85, 0.95, 0.16 - 0.02 * k);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // the title
    Font big{"DejaVu Sans", true, 44, 4};
    Font small{"DejaVu Sans", true, 14, 4};
    glowText(cv, "NOVA", big, 625, 52, Align::Centre, pal::tealBright, 16, 1.0);
    glowText(cv, "VANGUARD", big, 625, 108, Align::Centre, pal::white, 16, 0.9);
    cairo_set_line_width(cr, 2);
    setColour(cr, pal::teal);
    cairo_move_to(cr, 470, 140);
    cairo_line_to(cr, 780, 140);
    cairo_stroke(cr);
    glowText(cv, "DEEP SPACE DEFENCE", small, 625, 156, Align::Centre, pal::amber, 6, 0.6);
    return cv.image();
}

// Paints the backdrop, the items, the consoles and the sliding panels. The first three go into the
// nine previews that have the menu behind them, so a change to one of them shows in all nine.
void makeMainMenu(Art& art) {
    Assets& a = art.a;
    Image back = menuBackdrop();
    // The backdrop is a file of its own, not a pack entry. The previews and a.picture get the
    // pixels from before the JPEG coding, without its losses.
    a.out.write("data/MenuZadnik.jpg", encodeJpeg(back, 92));
    a.picture("data/MenuZadnik.jpg", back);
    for (Preview* pv : {&art.mainPv, &art.videoPv, &art.soundPv, &art.keysPv, &art.shipPv, &art.startPv,
                        &art.helpPv, &art.scoresPv, &art.quitPv})
        pv->add(back, menuPlace(ml::backdrop::kPieces[0]), ml::backdrop::kPieces[0].z);

    for (const MenuItem& it : kItems) {
        // The lit picture is painted for its own place: if its row has another depth, its size in
        // view pixels differs, and the text would slip against the plain one if both used one
        // place.
        Place pp = menuPlace(it.plain()), lp = menuPlace(it.lit());
        Image plainImg =
            art.put(it.plain(), pp, [&](Canvas& cv, cairo_t*) { menuItem(cv, it, Look::Plain); });
        Image litImg = art.put(it.lit(), lp, [&](Canvas& cv, cairo_t*) { menuItem(cv, it, Look::Lit); });
        for (Preview* pv : {&art.mainPv, &art.videoPv, &art.soundPv, &art.keysPv, &art.shipPv, &art.startPv,
                            &art.helpPv, &art.scoresPv, &art.quitPv}) {
            pv->add(plainImg, pp, it.plain().z);
            // A preview shows at most one item lit: NEW GAME on the main screen, OPTIONS on the
            // video page. The lit picture is added after the plain one, so it would win even at an
            // equal depth.
            if ((pv == &art.mainPv && it.slot == 0) || (pv == &art.videoPv && it.slot == 1))
                pv->add(litImg, lp, it.lit().z);
        }
    }
    // backdrop pieces: a console under the top-left items and one under the bottom-right items
    const ml::Element &e16 = ml::backdrop::kPieces[1], &e17 = ml::backdrop::kPieces[2];
    Place b16 = menuPlace(e16), b17 = menuPlace(e17);
    Image i16 = art.put(e16, b16, [](Canvas&, cairo_t* cr) {
        // The corners at x -10 lie outside the view, so the console seems to run on past the
        // screen's edge and no outline shows there.
        Outline o = {{-10, 8},   {436, 8},   {418, 66},  {294, 66},
                     {280, 112}, {216, 112}, {198, 170}, {-10, 170}};
        techLines(cr, o);
        cairo_set_line_width(cr, 2);
        setColour(cr, pal::teal.withAlpha(0.7));
        cairo_move_to(cr, 436, 8);
        cairo_line_to(cr, 470, 8);
        cairo_stroke(cr);
        for (int k = 0; k < 6; ++k) { // status lights
            cairo_arc(cr, 14, 24 + k * 24, 3, 0, 2 * kPi);
            setColour(cr, k % 2 ? pal::amber : pal::teal);
            cairo_fill(cr);
        }
    });
    Image i17 = art.put(e17, b17, [](Canvas&, cairo_t* cr) {
        Outline o = {{586, 610}, {640, 436}, {810, 436}, {810, 610}};
        techLines(cr, o);
        cairo_set_line_width(cr, 2);
        setColour(cr, pal::teal.withAlpha(0.7));
        cairo_move_to(cr, 640, 436);
        cairo_line_to(cr, 600, 436);
        cairo_stroke(cr);
    });
    for (Preview* pv : {&art.mainPv, &art.videoPv, &art.soundPv, &art.keysPv, &art.shipPv, &art.startPv,
                        &art.helpPv, &art.scoresPv, &art.quitPv}) {
        pv->add(i16, b16, e16.z);
        pv->add(i17, b17, e17.z);
    }

    // sliding panels, painted where they rest in view
    const ml::Element(&panels)[3] = ml::main_menu::kPanels;
    Place left = menuPlace(panels[0]), right = menuPlace(panels[1]), bottom = menuPlace(panels[2]);
    auto bar = [](cairo_t* cr, const Outline& o) {
        pathOf(cr, o);
        // The gradient spans the whole view, not the bar, so the colour depends on the height on
        // screen and bars that meet shade into each other without a step. A bar at 183 is lighter
        // than one at 474.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 600);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.32, 0.38, 0.46);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.15, 0.2);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_set_line_width(cr, 1.5);
        setColour(cr, pal::teal.withAlpha(0.9));
        cairo_stroke(cr);
    };
    auto lights = [](cairo_t* cr, double x0, double x1, double y) {
        // Dashes of 8 pixels start every 14 while x is below x1, so the last may pass x1 by less
        // than 8 pixels. From 120 to 300 there are 13, the last ending at 296.
        for (double x = x0; x < x1; x += 14) {
            cairo_rectangle(cr, x, y - 1.5, 8, 3);
            setColour(cr, pal::tealBright.withAlpha(0.85));
            cairo_fill(cr);
        }
    };
    Image il = art.put(panels[0], left, [&](Canvas& cv, cairo_t* cr) {
        // A soft black shadow under the long bar; it has to come before the bars, which would
        // otherwise be darkened by it.
        glow(cv, 10, Rgba{0, 0, 0, 0.6}, [&](cairo_t* g) {
            pathOf(g, {{-50, 470}, {330, 470}, {310, 498}, {-50, 498}});
            cairo_fill(g);
        });
        // The bars are painted back to front: the upright ends where the long bar begins, and the
        // corner piece covers the long bar's left end. The amber lamp goes on last.
        bar(cr, {{-50, 474}, {336, 474}, {318, 497}, {-50, 497}});
        bar(cr, {{86, 300}, {108, 312}, {108, 474}, {86, 474}});
        bar(cr, {{-50, 452}, {70, 452}, {86, 466}, {86, 497}, {-50, 497}});
        lights(cr, 120, 300, 485);
        cairo_arc(cr, 40, 472, 9, 0, 2 * kPi);
        setColour(cr, pal::amber);
        cairo_fill(cr);
    });
    Image ir = art.put(panels[1], right, [&](Canvas& cv, cairo_t* cr) {
        glow(cv, 10, Rgba{0, 0, 0, 0.6}, [&](cairo_t* g) {
            pathOf(g, {{470, 182}, {850, 182}, {850, 208}, {490, 208}});
            cairo_fill(g);
        });
        bar(cr, {{464, 183}, {850, 183}, {850, 205}, {482, 205}});
        bar(cr, {{692, 205}, {714, 205}, {714, 372}, {692, 360}});
        bar(cr, {{714, 183}, {850, 183}, {850, 228}, {730, 228}, {714, 212}});
        lights(cr, 500, 680, 194);
        cairo_arc(cr, 770, 206, 9, 0, 2 * kPi);
        setColour(cr, pal::amber);
        cairo_fill(cr);
    });
    Image ib = art.put(panels[2], bottom, [&](Canvas& cv, cairo_t* cr) {
        // The outline is symmetrical about x 400 (232 and 568, 196 and 604), so a change on one
        // side needs its mirror on the other. It runs to y 640, under the view's edge.
        Outline o = {{232, 456}, {568, 456}, {604, 492}, {604, 640}, {196, 640}, {196, 492}};
        glow(cv, 10, Rgba{0, 0, 0, 0.6}, [&](cairo_t* g) {
            pathOf(g, o);
            cairo_fill(g);
        });
        techLines(cr, o);
        for (double y = 500; y < 600; y += 18) { // grooves of the console's front
            cairo_rectangle(cr, 214, y, 372, 2);
            cairo_set_source_rgba(cr, 0.3, 0.8, 0.9, 0.12);
            cairo_fill(cr);
        }
        lights(cr, 250, 550, 470);
        for (double x : {230.0, 570.0}) {
            cairo_arc(cr, x, 520, 8, 0, 2 * kPi);
            setColour(cr, pal::amber);
            cairo_fill(cr);
        }
    });
    // The side panels belong to the six screens with the framed page; the score table gets the
    // bottom console instead, and the main menu and the quit dialog get neither.
    for (Preview* pv : {&art.videoPv, &art.soundPv, &art.keysPv, &art.shipPv, &art.startPv, &art.helpPv}) {
        pv->add(il, left, panels[0].z);
        pv->add(ir, right, panels[1].z);
    }
    art.scoresPv.add(ib, bottom, panels[2].z);
}

// ---- Shared forms -----------------------------------------------------------------------------------------
// The framed screens' backdrop, the questions, the high scores, the help arrows and the name entry.

// The framed screens' backdrop; the same picture frames the in-game question.
void formsBackground(Art& art) {
    const ml::Element& framed = ml::kFramedBackground;
    const Place background = menuPlace(framed);
    Image bg = art.put(framed, background, [](Canvas& cv, cairo_t*) {
        glassPanel(cv, {104, 185, 696, 491}, 26);
    });
    for (Preview* pv : {&art.videoPv, &art.soundPv, &art.keysPv, &art.shipPv, &art.startPv, &art.helpPv})
        pv->add(bg, background, framed.z);
    const ml::Element(&inGame)[5] = ml::exit_game::kAnswers;
    Place ask = gamePlace(inGame[4]);
    art.askPv.add(bg, ask, 22);
}

// The quit question's frame, and the answers of both questions: the plate fills the pointer's click region.
void formsQuestions(Art& art) {
    const ml::Element(&inGame)[5] = ml::exit_game::kAnswers;
    const ml::Element(&question)[5] = ml::exit_menu::kAnswers;
    Place quit = menuPlace(question[4]);
    Image qf = art.put(question[4], quit, [](Canvas& cv, cairo_t* cr) {
        Box b{216, 201, 584, 493};
        glassPanel(cv, b, 22, 0.9);
        cairo_rectangle(cr, b.x0 + 30, b.y0 + 16, b.w() - 60, 22);
        cairo_set_source_rgba(cr, 0.1, 0.6, 0.7, 0.25);
        cairo_fill(cr);
        heading(cv, "NOVA VANGUARD", b.cx(), b.y0 + 27, 13);
    });
    art.quitPv.add(qf, quit, question[4].z);
    art.quitPv.print("Exit The Game?", -5, -1, 0.65, 0.15);

    // the answers, by their slot in the questions' layout: yes plain, yes lit, no plain, no lit
    struct YesNo {
        int slot;
        const char* text;
        Look look;
    };
    const YesNo yn[] = {
        {0, "YES", Look::Plain}, {2, "YES", Look::Lit}, {1, "NO", Look::Plain}, {3, "NO", Look::Lit}};
    for (const YesNo& y : yn) {
        const ml::Element& e = question[y.slot];
        Place pl = menuPlace(e);
        Image img = art.put(e, pl, [&](Canvas& cv, cairo_t*) {
            Box b{pl.cx - pl.w * 0.27, pl.cy - pl.h * 0.16, pl.cx + pl.w * 0.27, pl.cy + pl.h * 0.16};
            button(cv, b, y.text, y.look, 17);
        });
        if (e.index == 4 || e.index == 6) art.quitPv.add(img, pl, e.z);
        if (e.index == 7) art.quitPv.add(img, pl, 10.99);
        // in front of the game camera the dialog is turned half round: yes (x -2.5) shows on the right
        if (e.index == 4 || e.index == 6) art.askPv.add(img, gamePlace(inGame[y.slot]), 19.5);
        if (e.index == 5) art.askPv.add(img, gamePlace(inGame[y.slot]), 19.49);
    }
    art.askPv.print("Exit To Menu?", -5.2, 0, 0.7, 0.15);
}

// A button and the pointer's region that the plate fills.
struct Btn {
    const ml::Element& e;
    const char* text;
    Look look;
    Box region;
};

// The high scores: the backdrop with its rows, the buttons and, per table, its plain and pointed tabs.
void formsHighScores(Art& art) {
    Place hs = menuPlace(ml::records::kBackground);
    Image hsi = art.put(ml::records::kBackground, hs, [](Canvas& cv, cairo_t* cr) {
        Box b{182, 137, 618, 497};
        glassPanel(cv, b, 24, 0.96);
        heading(cv, "HIGH SCORES", 400, 157, 20);
        for (int r = 1; r <= 10; ++r) {
            double top = printY(3.25 - 0.79 * r);
            cairo_rectangle(cr, 214, top - 5, 372, 17);
            cairo_set_source_rgba(cr, 0.2, 0.7, 0.9, r % 2 ? 0.09 : 0.04);
            cairo_fill(cr);
            // the places as tall as the rows' prints (capitals 12 pixels here), narrowed to their column
            glowText(cv, std::to_string(r) + ".", Font{"DejaVu Sans", true, 16, 0.5, 0.8}, 236, top + 3.5,
                     Align::Right, pal::amber, 0, 0);
        }
    });
    art.scoresPv.add(hsi, hs, ml::records::kBackground.z);
    const char* names[] = {"Anonymous", "Anonymous", "Anonymous"};
    for (int r = 1; r <= 10; ++r) {
        char line[40];
        std::snprintf(line, sizeof line, "%10s   %6d", names[0], 11000 - 1000 * r);
        art.scoresPv.print(line, -2.8, 3.4 - 0.79 * r, 0.4, 0.42, 0.14, pal::teal);
    }
    const ml::Element(&hbe)[4] = ml::records::kButtons;
    const Btn hb[] = {
        {hbe[0], "CLEAR", Look::Plain, printBox(-7.2, -1.6, -6.4, -5.2)},
        {hbe[1], "CLEAR", Look::Lit, printBox(-7.2, -1.6, -6.4, -5.2)},
        {hbe[2], "WORLD TOP", Look::Plain, printBox(1.8, 7.4, -6.4, -5.2)},
        {hbe[3], "WORLD TOP", Look::Lit, printBox(1.8, 7.4, -6.4, -5.2)},
    };
    for (const Btn& b : hb) {
        Place pl = menuPlace(b.e);
        Image img = art.put(b.e, pl,
                            [&](Canvas& cv, cairo_t*) { button(cv, b.region.inset(1), b.text, b.look, 14); });
        if (b.look == Look::Plain) art.scoresPv.add(img, pl, b.e.z);
    }
    // per table: its plain and pointed tabs
    struct Tab {
        const ml::Element &plain, &lit;
        const char* text;
        Box region;
    };
    const ml::Element(&te)[9] = ml::records::kTabs;
    const Tab tabs[] = {{te[0], te[1], "EASY", printBox(-7.6, -2.4, 3.6, 4.9)},
                        {te[3], te[4], "NORMAL", printBox(-2.4, 2.6, 3.6, 4.9)},
                        {te[6], te[7], "HARD", printBox(2.6, 7.6, 3.6, 4.9)}};
    for (const Tab& t : tabs) {
        Place pl = menuPlace(t.plain);
        Image p = art.put(t.plain, pl, [&](Canvas& cv, cairo_t*) {
            button(cv, t.region.inset(2), t.text, Look::Plain, 14, 8);
        });
        Image l = art.put(t.lit, pl, [&](Canvas& cv, cairo_t*) {
            button(cv, t.region.inset(2), t.text, Look::Lit, 14, 8);
        });
        art.scoresPv.add(&t.plain == &te[0] ? l : p, pl, t.plain.z);
    }
}

void formsHelpArrows(Art& art) {
    const ml::Element(&ae)[4] = ml::help::kArrows;
    const Btn arrows[] = {
        {ae[0], "\u25C0 PREV", Look::Plain, printBox(-5, 0.2, -5.7, -4.2)},
        {ae[2], "\u25C0 PREV", Look::Lit, printBox(-5, 0.2, -5.7, -4.2)},
        {ae[1], "NEXT \u25B6", Look::Plain, printBox(0.2, 5.3, -5.7, -4.2)},
        {ae[3], "NEXT \u25B6", Look::Lit, printBox(0.2, 5.3, -5.7, -4.2)},
    };
    for (const Btn& b : arrows) {
        Place pl = menuPlace(b.e);
        Image img = art.put(b.e, pl,
                            [&](Canvas& cv, cairo_t*) { button(cv, b.region.inset(3), b.text, b.look, 14); });
        if (b.e.index == 16 || b.e.index == 19) art.helpPv.add(img, pl, b.e.z);
    }
}

// The name entry, in front of the game camera.
void formsNameEntry(Art& art) {
    Place frame = gamePlace(ml::record_input::kFrame);
    Image fr = art.put(ml::record_input::kFrame, frame, [&](Canvas& cv, cairo_t* cr) {
        Box b{frame.x0() + 10, frame.y0() + 10, frame.x0() + frame.w - 10, frame.y0() + frame.h - 10};
        glassPanel(cv, b, 30, 0.9);
        heading(cv, "NEW HIGH SCORE!", 400, b.y0 + 36, 24);
        // the game prints the name with its top at y 304 and the country at 412
        for (Box f : {Box{200, 290, 620, 334}, Box{200, 399, 620, 443}}) {
            roundedRect(cr, f.x0, f.y0, f.w(), f.h(), 8);
            cairo_set_source_rgba(cr, 0, 0.02, 0.04, 0.7);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.5);
            setColour(cr, pal::steelLight);
            cairo_stroke(cr);
        }
    });
    art.entryPv.add(fr, frame, 22);
    Place bar = gamePlace(ml::record_input::kNameBar);
    Image barImg = art.put(ml::record_input::kNameBar, bar, [&](Canvas& cv, cairo_t* cr) {
        Box f = printBox(-8.3, 9.13, -1.9, 1);
        Box g{200, bar.cy + 10 - 22, 620,
              bar.cy + 10 + 22}; // around the printed field below the bar's centre
        (void)f;
        glow(cv, 10, pal::teal.withAlpha(0.8), [&](cairo_t* c) {
            roundedRect(c, g.x0, g.y0, g.w(), g.h(), 8);
            cairo_set_line_width(c, 4);
            cairo_stroke(c);
        });
        roundedRect(cr, g.x0, g.y0, g.w(), g.h(), 8);
        cairo_set_source_rgba(cr, 0.05, 0.35, 0.45, 0.45);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        setColour(cr, pal::tealBright);
        cairo_stroke(cr);
    });
    art.entryPv.add(barImg, bar, 19.5);
    const ml::Element(&ee)[4] = ml::record_input::kButtons;
    const Btn entry[] = {
        {ee[0], "OK", Look::Plain, printBox(-4.6, 0.7, -7.16, -5.86)},
        {ee[2], "OK", Look::Lit, printBox(-4.6, 0.7, -7.16, -5.86)},
        {ee[1], "CANCEL", Look::Plain, printBox(0.7, 6, -7.16, -5.86)},
        {ee[3], "CANCEL", Look::Lit, printBox(0.7, 6, -7.16, -5.86)},
    };
    for (const Btn& b : entry) {
        Place pl = gamePlace(b.e);
        Image img = art.put(b.e, pl, [&](Canvas& cv, cairo_t*) {
            Box r{b.region.x0 + 4, pl.cy - 14, b.region.x1 - 4, pl.cy + 14};
            button(cv, r, b.text, b.look, 15);
        });
        if (b.look == Look::Plain) art.entryPv.add(img, pl, 19.5);
    }
    art.entryPv.print("Your score is 12340", -6.5 - 0.3 * 2, 5.2, 0.8, 0.1);
    art.entryPv.print("Please enter your name:", -9.5, 3.2, 0.8, 0.1);
    art.entryPv.print("Pilot", -0.4 * 5, -0.15, 0.8, 0.1, pal::white);
    art.entryPv.print("Your country:", -4.4, -2.4, 0.8, 0.1);
    art.entryPv.print("Earth", -0.4 * 5, -4.5, 0.8, 0.1);
}

void makeForms(Art& art) {
    formsBackground(art);
    formsQuestions(art);
    formsHighScores(art);
    formsHelpArrows(art);
    formsNameEntry(art);
}

// ---- Options ----------------------------------------------------------------------------------------------
// The title and the tabs, then page by page and element by element.
void optionsTitle(Art& art) {
    Place title = menuPlace(ml::options::kTitle);
    Image ti = art.put(ml::options::kTitle, title,
                       [](Canvas& cv, cairo_t*) { heading(cv, "OPTIONS", 400, 224, 22); });
    for (Preview* pv : {&art.videoPv, &art.soundPv, &art.keysPv})
        pv->add(ti, title, ml::options::kTitle.z);
}

// The tabs: a zigzag strip of trapezoids matching the pointer regions.
void optionsTabs(Art& art) {
    struct Tab {
        const ml::Element &plain, &lit;
        const char* text;
        Outline shape;
    };
    auto pt = [](double x, double y) { return std::array<double, 2>{printX(x), printY(y)}; };
    const ml::Element(&te)[9] = ml::options::kTabs;
    const Tab tabs[] = {
        {te[0], te[1], "VIDEO", {pt(-7.1, 2.3), pt(-3.0, 2.3), pt(-2.2, 0.7), pt(-7.9, 0.7)}},
        {te[3], te[4], "SOUND", {pt(-3.0, 2.3), pt(2.7, 2.3), pt(1.9, 0.7), pt(-2.2, 0.7)}},
        {te[6], te[7], "CONTROLS", {pt(2.7, 2.3), pt(6.78, 2.3), pt(7.28, 0.7), pt(1.9, 0.7)}},
    };
    for (const Tab& t : tabs) {
        Place pl = menuPlace(t.plain);
        for (Look look : {Look::Plain, Look::Lit}) {
            Image img = art.put(look == Look::Plain ? t.plain : t.lit, pl, [&](Canvas& cv, cairo_t*) {
                Outline o = t.shape;
                for (auto& q : o)
                    q[1] += q[1] < 262 ? 2 : -2;
                plate(cv, o, look);
                double cy = (o[0][1] + o[2][1]) / 2;
                Font f{"DejaVu Sans", true, 13, 1};
                glowText(cv, t.text, f, (o[0][0] + o[1][0] + o[2][0] + o[3][0]) / 4, cy, Align::Centre,
                         look == Look::Lit ? pal::white : pal::teal.mix(pal::white, 0.2), 6,
                         look == Look::Lit ? 0.9 : 0);
            });
            Preview* pv = &t.plain == &te[0] ? &art.videoPv : &t.plain == &te[3] ? &art.soundPv : &art.keysPv;
            for (Preview* q : {&art.videoPv, &art.soundPv, &art.keysPv})
                q->add(img, pl, look == Look::Lit ? (q == pv ? 11.79 : 1e9) : 11.8);
        }
    }
}

void rowLabel(Canvas& cv, const char* text, double cy) {
    label(cv, text, 248, cy, 12, Align::Left, pal::teal.mix(pal::white, 0.15));
}
void divider(cairo_t* cr, double y) {
    cairo_rectangle(cr, 240, y, 320, 1);
    cairo_set_source_rgba(cr, 0.3, 0.8, 0.9, 0.18);
    cairo_fill(cr);
}
void valueBox(cairo_t* cr, double x0, double x1, double cy) {
    roundedRect(cr, x0, cy - 11, x1 - x0, 22, 5);
    cairo_set_source_rgba(cr, 0, 0.02, 0.04, 0.75);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setColour(cr, pal::steelLight);
    cairo_stroke(cr);
}
void dimArrow(cairo_t* cr, double cx, double cy, double dir) {
    cairo_move_to(cr, cx + dir * 7, cy);
    cairo_line_to(cr, cx - dir * 5, cy - 8);
    cairo_line_to(cr, cx - dir * 5, cy + 8);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.3, 0.7, 0.8, 0.45);
    cairo_fill(cr);
}

// The pages' panels are painted for a depth of 11.7 while the game shows them at 11.8, a little smaller
// (less than 1 %): kept so that the pictures stay as they are until the pages are painted anew.
constexpr double kPagePaintZ = 11.7;
Place pagePlace(const ml::Element& e) {
    return menuPlace(e.x, e.y, kPagePaintZ, e.sx, e.sy);
}
const ml::Element (&kOptionPages)[3] = ml::options::kPanels;    // sound, controls, video
const ml::Element (&kOptionButtons)[4] = ml::options::kButtons; // defaults plain, lit; apply plain, lit

// Page 1, video: the panel with its labels, value boxes and the words under the markers.
void optionsVideoPanel(Art& art) {
    Place page1 = pagePlace(kOptionPages[2]);
    Image p1 = art.put(kOptionPages[2], page1, [&](Canvas& cv, cairo_t* cr) {
        const char* rows[] = {"WINDOW MODE", "RESOLUTION", "COLOUR DEPTH", "VERTICAL SYNC", "FRAME COUNTER"};
        const double cys[] = {297, 327.5, 361, 389, 415};
        for (int r = 0; r < 5; ++r) {
            rowLabel(cv, rows[r], cys[r]);
            if (r) divider(cr, (cys[r - 1] + cys[r]) / 2);
        }
        // The values are small prints too: capitals 12 pixels tall here (about 10 at 640 x 480), narrowed
        // so that the two words of a row fit their markers side by side.
        Font small{"DejaVu Sans", true, 16, 0.5, 0.64};
        auto word = [&](const char* w, double x, double y) {
            drawText(cr, w, small, x, y, Align::Centre, pal::steelLight.mix(pal::white, 0.5));
        };
        // each word in the middle of its marker
        word("FULL", 480, 296);
        word("WINDOW", 527, 294);
        word("ON", 478, 388);
        word("OFF", 524, 386);
        word("ON", 478, 419);
        word("OFF", 524, 416);
        valueBox(cr, 466, 542, 327);
        valueBox(cr, 466, 542, 361);
        for (double y : {324.4, 358.6}) {
            dimArrow(cr, 452, y, -1);
            dimArrow(cr, 558, y, 1);
        }
    });
    art.videoPv.add(p1, page1, kPagePaintZ);
}

// The rows' highlight strips of every page, each around its row's pointer region.
void optionsRowBars(Art& art) {
    struct Bar {
        const ml::Element& e;
        Box strip;
    };
    const ml::Element(&video)[5] = ml::options::kVideoRows;
    const ml::Element(&sound)[2] = ml::options::kSoundRows;
    const ml::Element(&controls)[6] = ml::options::kControlRows;
    // clang-format off
    const Bar bars[] = {
        {video[0],    printBox(-6.7, 6.9, -0.3, 0.55)},
        {video[1],    printBox(-6.7, 6.9, -1.7, -0.5)},
        {video[2],    printBox(-6.7, 6.9, -3, -1.9)},
        {video[3],    printBox(-6.7, 6.9, -4, -3.1)},
        {video[4],    printBox(-6.7, 6.9, -5.1, -4.1)},
        {sound[0],    printBox(-6.7, 7.9, -2.2, -0.3)},
        {sound[1],    printBox(-6.7, 7.9, -4.5, -2.9)},
        {controls[0], printBox(-4.7, 5.6, -1, -0.23)},
        {controls[1], printBox(-4.7, 5.6, -1.98, -1)},
        {controls[2], printBox(-4.7, 5.6, -2.8, -1.98)},
        {controls[3], printBox(-4.7, 5.6, -3.7, -2.8)},
        {controls[4], printBox(-4.7, 5.6, -4.5, -3.7)},
        {controls[5], printBox(-4.7, 5.6, -5.4, -4.5)},
    };
    // clang-format on
    for (const Bar& b : bars) {
        Place pl = menuPlace(b.e);
        Image img = art.put(b.e, pl, [&](Canvas& cv, cairo_t*) { rowStrip(cv, b.strip.inset(1.5)); });
        if (&b.e == &video[1]) art.videoPv.add(img, pl, b.e.z - 0.001);
        if (&b.e == &sound[0]) art.soundPv.add(img, pl, b.e.z - 0.001);
        if (&b.e == &controls[0]) art.keysPv.add(img, pl, b.e.z - 0.001);
    }
}

// The on/off markers: a lit frame around the word at the marker's place.
void optionsMarkers(Art& art) {
    const ml::Element(&markers)[6] = ml::options::kMarkers; // rows 1, 4, 5: right, left
    Place mr = menuPlace(markers[0]), mlp = menuPlace(markers[1]);
    auto marker = [](Canvas& cv, cairo_t* cr, const Place& pl, double halfW) {
        Box b{pl.cx - halfW, pl.cy - 10, pl.cx + halfW, pl.cy + 10};
        glow(cv, 6, pal::teal.withAlpha(0.9), [&](cairo_t* g) {
            roundedRect(g, b.x0, b.y0, b.w(), b.h(), 5);
            cairo_set_line_width(g, 3);
            cairo_stroke(g);
        });
        roundedRect(cr, b.x0, b.y0, b.w(), b.h(), 5);
        cairo_set_source_rgba(cr, 0.1, 0.7, 0.8, 0.3);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.5);
        setColour(cr, pal::tealBright);
        cairo_stroke(cr);
    };
    Image mri = art.put(markers[0], mr, [&](Canvas& cv, cairo_t* cr) { marker(cv, cr, mr, 29); });
    Image mli = art.put(markers[1], mlp, [&](Canvas& cv, cairo_t* cr) { marker(cv, cr, mlp, 19); });
    art.videoPv.add(mri, mr, 11.69);
    art.videoPv.add(mli, menuPlace(markers[3]), 11.69);
    art.videoPv.add(mri, menuPlace(markers[4]), 11.69);
}

// The arrows: lit, faded in over the dim ones of the panel.
void optionsArrows(Art& art) {
    for (int dir : {-1, 1}) {
        const ml::Element& e = ml::options::kArrows[dir < 0 ? 0 : 1];
        Place pl = menuPlace(e);
        Image img = art.put(e, pl, [&](Canvas& cv, cairo_t* cr) {
            auto tri = [&](cairo_t* c) {
                c = c ? c : cr;
                cairo_move_to(c, pl.cx + dir * 8, pl.cy);
                cairo_line_to(c, pl.cx - dir * 6, pl.cy - 9);
                cairo_line_to(c, pl.cx - dir * 6, pl.cy + 9);
                cairo_close_path(c);
                cairo_fill(c);
            };
            glow(cv, 6, pal::teal, [&](cairo_t* g) { tri(g); });
            setColour(cr, pal::tealBright);
            tri(cr);
        });
        if (dir > 0) art.videoPv.add(img, pl, 11.69);
    }
}

void optionsApply(Art& art) {
    const Btn2 applyBtns[] = {{&kOptionButtons[2], Look::Plain}, {&kOptionButtons[3], Look::Lit}};
    for (const Btn2& b : applyBtns) {
        Place pl = menuPlace(*b.e);
        Image img = art.put(*b.e, pl, [&](Canvas& cv, cairo_t*) {
            button(cv, printBox(-1.8, 2.5, -6.6, -5.3).inset(1), "APPLY", b.look, 14);
        });
        if (b.look == Look::Plain) art.videoPv.add(img, pl, b.e->z);
    }
}

// The values as the game prints them: centred in their boxes, capitals' middle on the box's.
void optionsVideoValues(Art& art) {
    const double adv = 0.6 * 0.42 + 0.08;
    art.videoPv.print("800x600", 4.16 - (adv * 7 - 0.08) / 2, -1.08 + 0.29, 0.42, 0.42, 0.08, pal::white);
    art.videoPv.print("32", 4.16 - (adv * 2 - 0.08) / 2, -2.44 + 0.29, 0.42, 0.42, 0.08, pal::teal);
}

// Page 2, sound: the panel with the knobs' tracks, and the knobs.
void optionsSoundPage(Art& art) {
    Place page2 = pagePlace(kOptionPages[0]);
    Image p2 = art.put(kOptionPages[0], page2, [&](Canvas& cv, cairo_t* cr) {
        const char* rows[] = {"MUSIC", "EFFECTS"};
        const double cys[] = {331, 392};
        for (int r = 0; r < 2; ++r) {
            rowLabel(cv, rows[r], cys[r]);
            // the knobs' track, at their depth
            const double z = ml::options::kKnobs[0].z, left = ml::options::kKnobLeft;
            double x0 = 400 + left / z * kFocalPx, x1 = 400 + (left + ml::options::kKnobRun) / z * kFocalPx;
            roundedRect(cr, x0 - 4, cys[r] - 3, x1 - x0 + 8, 6, 3);
            cairo_set_source_rgba(cr, 0, 0.02, 0.04, 0.9);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1);
            setColour(cr, pal::steelLight);
            cairo_stroke(cr);
            for (int k = 0; k <= 10; ++k) {
                double x = x0 + (x1 - x0) * k / 10;
                cairo_rectangle(cr, x - 0.5, cys[r] + 7, 1, k % 5 ? 4 : 7);
                setColour(cr, pal::teal.withAlpha(0.7));
                cairo_fill(cr);
            }
            Font tiny{"DejaVu Sans", true, 8, 0};
            drawText(cr, "0", tiny, x0, cys[r] + 19, Align::Centre, pal::steelLight);
            drawText(cr, "100", tiny, x1, cys[r] + 19, Align::Centre, pal::steelLight);
        }
    });
    art.soundPv.add(p2, page2, kPagePaintZ);
    // the knobs, where volumes of 60 (music) and 80 (effects) put them
    auto knobAt = [](const ml::Element& e, double volume) {
        return menuPlace(volume * ml::options::kKnobRun + ml::options::kKnobLeft, e.y, e.z, e.sx, e.sy);
    };
    const ml::Element(&knobs)[4] = ml::options::kKnobs; // music plain, lit; effects plain, lit
    for (int lit = 0; lit < 2; ++lit) {
        Place pl = knobAt(knobs[lit], 0.6);
        Image img = art.put(knobs[lit], pl, [&](Canvas& cv, cairo_t* cr) {
            if (lit)
                glow(cv, 8, pal::teal, [&](cairo_t* g) {
                    cairo_arc(g, pl.cx, pl.cy, 11, 0, 2 * kPi);
                    cairo_fill(g);
                });
            cairo_pattern_t* g = cairo_pattern_create_radial(pl.cx - 3, pl.cy - 4, 1, pl.cx, pl.cy, 11);
            Rgba hi = lit ? pal::white : pal::steelLight.mix(pal::white, 0.5),
                 lo = lit ? pal::teal : pal::steel;
            cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
            cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
            cairo_arc(cr, pl.cx, pl.cy, 10, 0, 2 * kPi);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            cairo_set_line_width(cr, 1.5);
            setColour(cr, lit ? pal::tealBright : pal::teal);
            cairo_stroke(cr);
        });
        art.soundPv.add(img, pl, lit ? 11.79 : 11.8);
        art.soundPv.add(img, knobAt(knobs[2 + lit], 0.8), 11.8);
    }
}

// Page 3, controls: the panel with its labels, the defaults button and the keys as printed.
void optionsControlsPage(Art& art) {
    Place page3 = pagePlace(kOptionPages[1]);
    Image p3 = art.put(kOptionPages[1], page3, [&](Canvas& cv, cairo_t* cr) {
        const char* rows[] = {"MOVE RIGHT", "MOVE LEFT", "MOVE UP", "MOVE DOWN", "FIRE", "MINIMISE"};
        const double cys[] = {315, 337, 360, 381, 402.5, 424};
        for (int r = 0; r < 6; ++r) {
            label(cv, rows[r], 294, cys[r], 11, Align::Left, pal::teal.mix(pal::white, 0.15));
            if (r) {
                cairo_rectangle(cr, 290, (cys[r - 1] + cys[r]) / 2, 240, 1);
                cairo_set_source_rgba(cr, 0.3, 0.8, 0.9, 0.18);
                cairo_fill(cr);
            }
        }
    });
    art.keysPv.add(p3, page3, kPagePaintZ);
    const Btn2 defaults[] = {{&kOptionButtons[0], Look::Plain}, {&kOptionButtons[1], Look::Lit}};
    for (const Btn2& b : defaults) {
        Place pl = menuPlace(*b.e);
        Image img = art.put(*b.e, pl, [&](Canvas& cv, cairo_t*) {
            button(cv, printBox(-1.9, 2.5, -6.8, -5.6).inset(1), "DEFAULTS", b.look, 13);
        });
        if (b.look == Look::Plain) art.keysPv.add(img, pl, b.e->z);
    }
    const char* keys[] = {"RIGHT", "LEFT", "UP", "DOWN", "SPACE", "F12"};
    // in the middle of their labels' rows (the labels' y above), centred on a column right of the labels
    const double mids[] = {-0.6, -1.48, -2.4, -3.24, -4.1, -4.96};
    for (int r = 0; r < 6; ++r)
        art.keysPv.print(keys[r], 2.75 - (0.34 * double(std::strlen(keys[r])) - 0.1) / 2, mids[r] + 0.29, 0.4,
                         0.42, 0.1, r == 0 ? pal::white : pal::teal);
}

void makeOptions(Art& art) {
    optionsTitle(art);
    optionsTabs(art);
    optionsVideoPanel(art);
    optionsRowBars(art);
    optionsMarkers(art);
    optionsArrows(art);
    optionsApply(art);
    optionsVideoValues(art);
    optionsSoundPage(art);
    optionsControlsPage(art);
}

// ---- Ship selection and game start ------------------------------------------------------------------------
const char* const kShipNames[] = {"FALCON", "RAPTOR", "VIPER", "TITAN"};
// Both lists are read with k - 1, where k is the number in the model's file name, so Ship#1 is
// FALCON.
const char* const kShipLines[] = {"Swift interceptor", "Forward-swept striker", "Long-range scout",
                                  "Heavy gunship"};

Image shipPortrait(Assets& a, int k, const Place& pl) {
    // k goes from 1 to 4. at() throws when the model is not there, so makeModels has to run first.
    const Model& m = a.models.at("data/Ship#" + std::to_string(k) + ".x");
    View v = frameModel(m, {0.55, 0.42, -0.72}, 28, 0.72);
    v.lightDir = {-0.4, -0.7, 0.6};
    v.ambient = 0.4;
    int w = int(std::ceil(pl.w * kMenuRes)), h = int(std::ceil(pl.h * kMenuRes));
    Image render = renderModel(m, a.textures, int(w * 0.9), int(h * 0.66), v);
    return paintAt(pl, [&](Canvas& cv, cairo_t* cr) {
        cairo_surface_t* s = toCairo(render);
        cairo_save(cr);
        // Starting 45 % of the width left of the centre puts the render, 90 % wide, in the middle.
        // It covers the height from 9 to 75 %, so the name at 72 % is painted over its lower part.
        cairo_translate(cr, pl.cx - pl.w * 0.45, pl.y0() + pl.h * 0.09);
        // Undoes paintAt's scale of w / pl.w, so a pixel of the render lands on one pixel of the
        // texture and is not enlarged. For this to hold, w and h must be worked out the way
        // paintAt does it.
        cairo_scale(cr, pl.w / w, pl.h / h);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
        Font f{"DejaVu Sans", true, 17, 3};
        glowText(cv, kShipNames[k - 1], f, pl.cx, pl.y0() + pl.h * 0.72, Align::Centre, pal::white, 6, 0.8);
        Font g{"DejaVu Sans", false, 10, 0.5};
        glowText(cv, kShipLines[k - 1], g, pl.cx, pl.y0() + pl.h * 0.79, Align::Centre, pal::amber, 0, 0);
    });
}

void makeShipAndStart(Art& art) {
    namespace ship = ml::select_ship;
    Place t0 = menuPlace(ship::kTitle);
    Image ti = art.put(ship::kTitle, t0,
                       [](Canvas& cv, cairo_t*) { heading(cv, "SELECT YOUR SHIP", 400, 221, 19); });
    art.shipPv.add(ti, t0, ship::kTitle.z);
    Place frame = menuPlace(ship::kFrame);
    Image fi = art.put(ship::kFrame, frame, [&](Canvas& cv, cairo_t* cr) {
        double cx = frame.cx, cy = frame.cy + 30, r = frame.w * 0.42;
        glow(cv, 12, pal::teal.withAlpha(0.7), [&](cairo_t* g) {
            cairo_save(g);
            cairo_translate(g, cx, cy);
            cairo_scale(g, 1, 0.3);
            cairo_arc(g, 0, 0, r, 0, 2 * kPi);
            cairo_restore(g);
            cairo_set_line_width(g, 4);
            cairo_stroke(g);
        });
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1, 0.3);
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.7, 0.8, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.7, 0.8, 0.05);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        for (double rr = r * 0.3; rr < r; rr += r * 0.23) {
            cairo_arc(cr, 0, 0, rr, 0, 2 * kPi);
            cairo_set_line_width(cr, 2.5);
            setColour(cr, pal::teal.withAlpha(0.5));
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        // a light cone rising from the pad
        cairo_move_to(cr, cx - r, cy);
        cairo_line_to(cr, cx - r * 0.75, frame.y0() + 20);
        cairo_line_to(cr, cx + r * 0.75, frame.y0() + 20);
        cairo_line_to(cr, cx + r, cy);
        cairo_close_path(cr);
        cairo_pattern_t* c = cairo_pattern_create_linear(0, cy, 0, frame.y0() + 20);
        cairo_pattern_add_color_stop_rgba(c, 0, 0.1, 0.7, 0.8, 0.22);
        cairo_pattern_add_color_stop_rgba(c, 1, 0.1, 0.7, 0.8, 0);
        cairo_set_source(cr, c);
        cairo_fill(cr);
        cairo_pattern_destroy(c);
    });
    art.shipPv.add(fi, frame, ship::kFrame.z);
    for (int k = 1; k <= 4; ++k) {
        const ml::Element& e = ship::kShips[k - 1];
        Place pl = menuPlace(e);
        Image img = shipPortrait(art.a, k, pl);
        art.put(e, img);
        if (k == 1) art.shipPv.add(img, pl, 11.79);
    }
    const ml::Element(&se)[6] = ship::kButtons; // previous, go on, next: plain and lit
    const Btn shipButtons[] = {
        {se[0], "\u25C0", Look::Plain, printBox(-3.77, -1.6, -6.4, -5.1)},
        {se[1], "\u25C0", Look::Lit, printBox(-3.77, -1.6, -6.4, -5.1)},
        {se[2], "SELECT", Look::Plain, printBox(-1.6, 1.9, -6.4, -5.1)},
        {se[3], "SELECT", Look::Lit, printBox(-1.6, 1.9, -6.4, -5.1)},
        {se[4], "\u25B6", Look::Plain, printBox(1.9, 4, -6.4, -5.1)},
        {se[5], "\u25B6", Look::Lit, printBox(1.9, 4, -6.4, -5.1)},
    };
    for (const Btn& b : shipButtons) {
        Place pl = menuPlace(b.e);
        Image img = art.put(b.e, pl,
                            [&](Canvas& cv, cairo_t*) { button(cv, b.region.inset(2), b.text, b.look, 13); });
        if (b.e.index == 5 || b.e.index == 2 || b.e.index == 3) art.shipPv.add(img, pl, b.e.z);
    }

    namespace start = ml::start_game;
    Place t12 = menuPlace(start::kTitle);
    Image t12i = art.put(start::kTitle, t12,
                         [](Canvas& cv, cairo_t*) { heading(cv, "CHOOSE DIFFICULTY", 400, 221, 19); });
    art.startPv.add(t12i, t12, start::kTitle.z);
    struct Diff {
        const ml::Element &plain, &lit;
        const char* text;
        Outline shape;
        int stars;
    };
    auto pt = [](double x, double y) { return std::array<double, 2>{printX(x), printY(y)}; };
    const ml::Element(&de)[9] = start::kDifficulties; // per difficulty: plain, lit, selected
    // clang-format off
    const Diff diffs[] = {
        {de[0], de[1], "EASY",
         {pt(-6.5, 0.64 * -6.5 + 1.69), pt(-2, 0.64 * -2 + 1.69), pt(-2, -4), pt(-6.5, -4)}, 1},
        {de[3], de[4], "NORMAL",
         {pt(-2, 0.27 * -2 + 0.94), pt(2.46, 0.27 * 2.46 + 0.94), pt(2.46, 0.44 * 2.46 - 3.1),
          pt(-2, 0.44 * -2 - 3.1)}, 2},
        {de[6], de[7], "HARD",
         {pt(2.46, 1.6), pt(7.1, 1.6), pt(7.1, 0.54 * 7.1 - 3.3), pt(2.46, 0.54 * 2.46 - 3.3)}, 3},
    };
    // clang-format on
    for (const Diff& d : diffs) {
        Place pl = menuPlace(d.plain);
        for (Look look : {Look::Plain, Look::Lit}) {
            Image img = art.put(look == Look::Plain ? d.plain : d.lit, pl, [&](Canvas& cv, cairo_t* cr) {
                Outline o = d.shape;
                double cx = 0, cy = 0;
                for (auto& q : o) {
                    cx += q[0] / 4;
                    cy += q[1] / 4;
                }
                for (auto& q : o) { // a small gap between neighbours
                    q[0] += (cx - q[0]) * 0.05;
                    q[1] += (cy - q[1]) * 0.05;
                }
                plate(cv, o, look);
                bool lit = look == Look::Lit;
                for (int s = 0; s < d.stars; ++s) { // chevrons, one per level of danger
                    double x = cx - (d.stars - 1) * 9 + s * 18, y = cy - 12;
                    cairo_move_to(cr, x - 7, y + 5);
                    cairo_line_to(cr, x, y - 4);
                    cairo_line_to(cr, x + 7, y + 5);
                    cairo_set_line_width(cr, 3.5);
                    setColour(cr, lit ? pal::amber.mix(pal::white, 0.3) : pal::amber.scaled(0.8));
                    cairo_stroke(cr);
                }
                Font f{"DejaVu Sans", true, 14, 1};
                glowText(cv, d.text, f, cx, cy + 12, Align::Centre,
                         lit ? pal::white : pal::teal.mix(pal::white, 0.2), 6, lit ? 0.9 : 0);
            });
            if (look == (&d.plain == &de[3] ? Look::Lit : Look::Plain)) art.startPv.add(img, pl, d.plain.z);
        }
    }
    const ml::Element(&be)[4] = start::kButtons; // start plain, lit; back plain, lit
    const Btn startButtons[] = {
        {be[2], "BACK", Look::Plain, printBox(-6, -0.4, -6.2, -4.7)},
        {be[3], "BACK", Look::Lit, printBox(-6, -0.4, -6.2, -4.7)},
        {be[0], "START", Look::Plain, printBox(0.9, 6.6, -6.2, -4.7)},
        {be[1], "START", Look::Lit, printBox(0.9, 6.6, -6.2, -4.7)},
    };
    for (const Btn& b : startButtons) {
        Place pl = menuPlace(b.e);
        Image img = art.put(b.e, pl,
                            [&](Canvas& cv, cairo_t*) { button(cv, b.region.inset(2), b.text, b.look, 15); });
        if (b.e.index == 19 || b.e.index == 22) art.startPv.add(img, pl, b.e.z);
    }
}

// ---- Help pages -------------------------------------------------------------------------------------------
struct HelpPage {
    const char* title;
    const char* text;
};
const HelpPage kHelp[] = {
    {"CONTROLS", "Steer with the arrow keys or the mouse; fire with Space or the left button (hold it "
                 "for a volley every third of a second). P pauses, Escape asks whether to leave. "
                 "Alt+Enter: window or full screen. F10: a screenshot in your pictures folder. Every game "
                 "key can be changed in the options."},
    {"THE GOAL", "Survive each level until its clock runs out: the ship marker on the left edge climbs to "
                 "the top as the level "
                 "goes by. Walls and enemy shots cost a ship. You start with 5 ships on Easy, 3 on Normal "
                 "and 2 on Hard. Later "
                 "levels last longer and move faster."},
    {"BONUSES", "Heart: one more ship.  Lightning: double speed for the rest of the level.  Shield: ten "
                "seconds safe from enemy "
                "shots (not from walls).  Arrow: one more gun, up to three.  Coins: 10, 50, 100, 500 and "
                "1000 points. Fly "
                "through a token to collect it."},
    {"ENEMIES AND WALLS",
     "Enemy craft come in from the right and fire at you. Bigger craft take more hits and are worth more: "
     "ten points "
     "times their class. Walls cannot be destroyed and swallow your shots: find the gap and fly through it."},
    {"OPTIONS", "Video: window or full screen, resolution, colour depth, vertical sync and a frame counter; "
                "press Apply to use "
                "them. Sound: music and effects volume. Controls: the five game keys and the minimise key "
                "(F12 at first), which "
                "hides the game at once and pauses a running game."},
    {"HIGH SCORES", "Each difficulty keeps its own table of the ten best scores. Beat one and enter your "
                    "name and country, and send the result to the world table if you like. Every entry "
                    "keeps its game: Page Up and Page Down choose one, R plays it back. Clear resets the "
                    "tables."},
};

// Painted at 2 texture pixels per view pixel instead of 1.25, because the body text is small: 13
// pixels become 26. k counts from 0, so the page number adds 1.
Image helpPage(int k, const Place& pl) {
    return paintAt(
        pl,
        [&](Canvas& cv, cairo_t* cr) {
            Box b{pl.x0() + 4, pl.y0() + 4, pl.x0() + pl.w - 4, pl.y0() + pl.h - 4};
            roundedRect(cr, b.x0, b.y0, b.w(), b.h(), 8);
            cairo_set_source_rgba(cr, 0, 0.02, 0.05, 0.55);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1);
            setColour(cr, pal::teal.withAlpha(0.5));
            cairo_stroke(cr);
            heading(cv, kHelp[k].title, b.cx(), b.y0 + 16, 15);
            Font page{"DejaVu Sans", true, 9, 0};
            drawText(cr, std::to_string(k + 1) + " / 6", page, b.x1 - 10, b.y0 + 14, Align::Right,
                     pal::amber);
            Font body{"DejaVu Sans", false, 13, 0};
            drawParagraph(cr, kHelp[k].text, body, b.x0 + 14, b.y0 + 32, b.w() - 28,
                          pal::white.mix(pal::teal, 0.2), 1.05);
        },
        2.0);
}

// ---- Loading screen ---------------------------------------------------------------------------------------
void makeLoading(Art& art) {
    Assets& a = art.a;
    const ml::Sprite& background = ml::loading::kBackground;
    const ml::Sprite& progress = ml::loading::kBar;
    Place full = printPlace(background);
    const Model& ship = a.models.at("data/Ship#1.x");
    View v = frameModel(ship, {0.35, 0.3, -0.88}, 30, 0.9);
    v.lightDir = {-0.5, -0.6, 0.6};
    // The ship is rendered once, before the picture is painted, at the size it is shown: from
    // (100, 90) its 640 x 420 pixels reach to (740, 510).
    Image render = renderModel(ship, a.textures, 640, 420, v);
    Image bg = paintAt(
        full,
        [&](Canvas& cv, cairo_t* cr) {
            Image sky = shade(800, 600, [](double u, double vv) {
                double n = fbm(u * 4, vv * 3, 0, 0, 81, 6);
                Rgba c = Rgba{0.0, 0.01, 0.03, 1}.mix({0.05, 0.25, 0.35, 1}, smoothstep(0.45, 0.9, n) * 0.8);
                return c;
            });
            Rng rng(82);
            for (int k = 0; k < 600; ++k) {
                uint8_t* p = sky.at(rng.below(800), rng.below(600));
                p[0] = p[1] = p[2] = uint8_t(120 + rng.below(135));
            }
            cairo_surface_t* s = toCairo(sky);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
            cairo_surface_destroy(s);
            // The orange glow is painted before the ship, so that it shines out from behind it.
            glow(cv, 30, Rgba{1, 0.5, 0.1, 0.35}, [&](cairo_t* g) {
                cairo_arc(g, 240, 330, 90, 0, 2 * kPi);
                cairo_fill(g);
            });
            cairo_surface_t* r = toCairo(render);
            cairo_set_source_surface(cr, r, 100, 90);
            cairo_paint(cr);
            cairo_surface_destroy(r);
            Font big{"DejaVu Sans", true, 34, 6};
            glowText(cv, "NOVA VANGUARD", big, 400, 60, Align::Centre, pal::tealBright, 12, 0.9);
            Font small{"DejaVu Sans", true, 14, 6};
            glowText(cv, "PREPARING FOR LAUNCH", small, 376, 505, Align::Centre, pal::amber, 6, 0.6);
            // The recess for the progress bar; its frame is 4 pixels wider on all sides. The cells
            // themselves are in the step pictures, which the preview lays over this one.
            Box slot{148, 523, 604, 581};
            roundedRect(cr, slot.x0 - 4, slot.y0 - 4, slot.w() + 8, slot.h() + 8, 10);
            cairo_set_source_rgba(cr, 0, 0.02, 0.05, 0.85);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2);
            setColour(cr, pal::steelLight);
            cairo_stroke(cr);
        },
        1.0);
    art.loading.put(background.index, bg, "Loading.dat");
    art.loadPv.add(bg, full, 2);
    Place bar = printPlace(progress);
    // Picture i has cells 0 to i lit, so even the first shows one lit cell. Each picture holds the
    // whole bar, with the unlit cells in grey.
    for (int i = 0; i < ml::loading::kSteps; ++i) {
        Image img = paintAt(bar, [&](Canvas& cv, cairo_t* cr) {
            double x0 = bar.x0() + 10, x1 = bar.x0() + bar.w - 10, y0 = bar.cy - 12, y1 = bar.cy + 12;
            double seg = (x1 - x0) / 10;
            for (int k = 0; k < 10; ++k) {
                Box b{x0 + k * seg + 2, y0, x0 + (k + 1) * seg - 2, y1};
                bool on = k <= i;
                // The newest lit cell alone gets a glow, painted before the cell itself.
                if (on && k == i)
                    glow(cv, 8, pal::teal, [&](cairo_t* g) {
                        cairo_rectangle(g, b.x0, b.y0, b.w(), b.h());
                        cairo_fill(g);
                    });
                cairo_rectangle(cr, b.x0, b.y0, b.w(), b.h());
                if (on) {
                    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.y0, 0, b.y1);
                    cairo_pattern_add_color_stop_rgb(g, 0, 0.6, 1, 1);
                    cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.5, 0.6);
                    cairo_set_source(cr, g);
                    cairo_fill(cr);
                    cairo_pattern_destroy(g);
                } else {
                    cairo_set_source_rgba(cr, 0.15, 0.2, 0.25, 0.8);
                    cairo_fill(cr);
                }
            }
        });
        // The steps take consecutive indices from progress.index on, so none of those may be given
        // to another picture of the pack.
        art.loading.put(progress.index + i, img, "Loading.dat");
        if (i == 6) art.loadPv.add(img, bar, 1);
    }
}

Image cursorPicture() {
    // A place with its corner at (0, 0), so that the painter's coordinates are the picture's own
    // pixels: 64 x 64 at a resolution of 1, with the ring centred on (32, 32).
    Place pl{32, 32, 64, 64};
    return paintAt(
        pl,
        [](Canvas& cv, cairo_t* cr) {
            glow(cv, 6, pal::teal, [](cairo_t* g) {
                cairo_arc(g, 32, 32, 12, 0, 2 * kPi);
                cairo_set_line_width(g, 3);
                cairo_stroke(g);
            });
            cairo_arc(cr, 32, 32, 12, 0, 2 * kPi);
            cairo_set_line_width(cr, 2);
            setColour(cr, pal::tealBright);
            cairo_stroke(cr);
            cairo_arc(cr, 32, 32, 2.5, 0, 2 * kPi);
            setColour(cr, pal::white);
            cairo_fill(cr);
        },
        1.0);
}

} // namespace

// Runs the makers first and writes afterwards, since a pack is picked per element and may be
// filled by more than one of them. It needs the models and textures of the earlier step for the
// ship pictures.
void makeMenus(Assets& a) {
    Art art(a);
    makeMainMenu(art);
    makeForms(art);
    makeOptions(art);
    makeShipAndStart(art);
    makeLoading(art);
    // The help pages are files of their own, Over1.png to Over6.png; the first alone goes into the
    // preview.
    for (int k = 0; k < 6; ++k) {
        const ml::Element& e = ml::help::kPages[k];
        Place pl = menuPlace(e);
        Image img = helpPage(k, pl);
        a.png("data/Over" + std::to_string(k + 1) + ".png", img);
        if (k == 0) art.helpPv.add(img, pl, e.z);
    }
    a.png("data/cursor.png", cursorPicture());
    // The file names are given here once more, apart from the layout's pack paths; a new pack
    // needs a member in Art, a branch in packNamed and a row here.
    const std::pair<const char*, Pack*> packs[] = {{"data/MainMenu.dat", &art.mainMenu},
                                                   {"data/OptMenu.dat", &art.optMenu},
                                                   {"data/StartGame.dat", &art.startGame},
                                                   {"data/Forms.dat", &art.forms},
                                                   {"data/Loading.dat", &art.loading}};
    for (auto& [path, pack] : packs) {
        a.out.write(path, pack->bytes());
        for (auto& [label, img] : pack->labelled())
            a.picture(label, img);
    }
    // Rendering waits until here, because the makers and the loop over the help pages add to the
    // same previews.
    for (Preview* pv : {&art.mainPv, &art.videoPv, &art.soundPv, &art.keysPv, &art.shipPv, &art.startPv,
                        &art.helpPv, &art.scoresPv, &art.quitPv, &art.entryPv, &art.askPv, &art.loadPv})
        a.screens.emplace_back(pv->name, pv->render());
}

} // namespace ag
