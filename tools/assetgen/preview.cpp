// Contact sheets for a look at everything the generator made: every picture and pack entry with its
// name, every model rendered by the software rasteriser, and each menu screen composed as the game
// places its elements. Written to <game>/preview/ with an index page <game>/assets.html.
#include "assets.h"
#include "canvas.h"
#include "game_kinds/kinds.h"
#include "layout.h"

namespace ag {

namespace {

// Draws the backdrop that lets transparent parts of a picture show. The pattern is counted from
// the box's own corner, so every box starts with the same light tile wherever it lies on the page.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    for (double yy = y; yy < y + h; yy += 8)
        for (double xx = x; xx < x + w; xx += 8) {
            bool dark = (int((xx - x) / 8) + int((yy - y) / 8)) % 2;
            // Tiles in the last column and row are cut to what remains of the box. A width of 188
            // gives 23 full tiles and one of 4 pixels; without the min the pattern would spill
            // into the next cell.
            cairo_rectangle(cr, xx, yy, std::min(8.0, x + w - xx), std::min(8.0, y + h - yy));
            dark ? cairo_set_source_rgb(cr, 0.16, 0.16, 0.2) : cairo_set_source_rgb(cr, 0.24, 0.24, 0.3);
            cairo_fill(cr);
        }
}

// Lays the items out row by row, cols by rows to a page, and returns one image per page. With 5 by
// 6 cells, 32 items give a page of 30 and a page of 2. An empty list gives no pages.
std::vector<Image> sheets(const std::vector<std::pair<std::string, Image>>& items, int cols, int rows,
                          int cellW, int cellH) {
    std::vector<Image> out;
    const int perPage = cols * rows, labelH = 28;
    for (size_t first = 0; first < items.size(); first += size_t(perPage)) {
        size_t count = std::min(items.size() - first, size_t(perPage));
        // Division rounded up, so a short last page is only as tall as it needs to be: 7 items in
        // 5 columns give (7 + 4) / 5 = 2 rows.
        int usedRows = int((count + size_t(cols) - 1) / size_t(cols));
        Canvas cv(cols * cellW, usedRows * (cellH + labelH));
        cairo_t* cr = cv.cr();
        cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
        cairo_paint(cr);
        for (size_t i = 0; i < count; ++i) {
            const auto& [name, img] = items[first + i];
            int cx = int(i % size_t(cols)) * cellW, cy = int(i / size_t(cols)) * (cellH + labelH);
            double box = 6, bw = cellW - 2 * box, bh = cellH - 2 * box;
            checker(cr, cx + box, cy + box, bw, bh);
            // The smaller ratio keeps the whole picture inside the box without distortion. In a
            // 200x150 cell the box is 188x138, so an 800x600 picture gets k = min(0.235, 0.23) =
            // 0.23 and is drawn 184x138, with 2 pixels spare on each side. Pictures smaller than
            // the box are enlarged.
            double k = std::min(bw / img.w, bh / img.h);
            double dw = img.w * k, dh = img.h * k;
            cairo_surface_t* s = toCairo(img);
            cairo_save(cr);
            cairo_translate(cr, cx + box + (bw - dw) / 2, cy + box + (bh - dh) / 2);
            cairo_scale(cr, k, k);
            // Cairo fixes a source to the coordinates in force when it is set, so this must follow
            // the translate and scale. The filter belongs to that source and must in turn be set
            // after it.
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            // The restore above has already dropped the context's hold on the surface as its
            // source; this releases our own reference, one for each item.
            cairo_surface_destroy(s);
            Font f{"DejaVu Sans", false, 10, 0};
            std::string label = name + "  " + std::to_string(img.w) + "x" + std::to_string(img.h);
            drawText(cr, label, f, cx + cellW / 2.0, cy + cellH + 10, Align::Centre,
                     Rgba{0.85, 0.9, 0.95, 1});
        }
        out.push_back(cv.image());
    }
    return out;
}

Image modelShot(const Model& m, const TextureLib& tex, const std::string& name) {
    // The side the game shows: ships, bonuses and kinds 1-3 are turned half round, so look from -z;
    // the rest from +z. A little from above and in front.
    bool turned = name.find("Ship#") != std::string::npos || name.find("Terra") != std::string::npos ||
                  name.find("Space") != std::string::npos || name.find("sprite") != std::string::npos;
    for (const game_kinds::BonusKind& b : game_kinds::kBonusKinds)
        turned = turned || name.find(b.Name) != std::string::npos;
    for (int k = 1; k <= game_kinds::kEnemyKindCount; ++k)
        if (game_kinds::kEnemyKinds[k - 1].Flight.B == 180)
            turned = turned ||
                     name.find(game_kinds::kEnemyModelPrefix + std::to_string(k) + ".") != std::string::npos;
    Vec3 dir = turned ? Vec3{0.35, 0.35, -0.87} : Vec3{-0.35, 0.35, 0.87};
    View v = frameModel(m, dir, 30, 1.0);
    v.lightDir = turned ? Vec3{-0.3, -0.7, 0.6} : Vec3{0.3, -0.7, -0.6};
    v.background = {0.12, 0.13, 0.17, 1};
    return renderModel(m, tex, 300, 220, v);
}

// A copy of a model moved into the scene: turned (degrees about x, then y, then z), scaled, placed.
void place(Model& scene, const Model& m, Vec3 at, Vec3 turn, double scale = 1, double partScale = 1) {
    // The rightmost factor acts first, so the model is scaled and turned about its own origin and
    // only then moved. With the translation further right, the turns would swing the model around
    // the scene's origin.
    Xf xf = Xf::translate(at) * Xf::rotZ(turn.z) * Xf::rotY(turn.y) * Xf::rotX(turn.x) *
            Xf::scale({scale * partScale, scale * partScale, scale * partScale});
    // Each part is copied before it is changed, so the library model stays as it was and can be
    // placed several times. Triangle indices count within their own part, so they need no shifting
    // when parts are appended.
    for (const Part& p : m.parts) {
        Part q = p;
        for (size_t i = 0; i < q.pos.size(); ++i) {
            q.pos[i] = xf.point(p.pos[i]);
            q.nrm[i] = xf.normal(p.nrm[i]);
        }
        scene.parts.push_back(std::move(q));
    }
}

// The game as its camera sees it: a landscape, the backdrop, the ship with its guns, walls, enemies,
// a bonus, and the HUD on top. Rotation signs follow Direct3D; the light is the game's.
Image gameScene(Assets& a, int terrain) {
    // Models are fetched with at(), which throws when a name is absent, so every model named below
    // must have been generated before this runs.
    const auto& M = a.models;
    Model scene;
    for (int i = 0; i < 4; ++i)
        place(scene, M.at("data/Space.x"), {500.0 * i, 60, -2200}, {10, 180, 0});
    // Height, depth and scale for each landscape, indexed by terrain - 1, so terrain must be 1 to
    // 3. Landscape 2, for example, sits at y -350, z -1000 with scale 0.525.
    const double ty[] = {-300, -350, -600}, tz[] = {-1200, -1000, -1600}, ts[] = {2, 0.525, 2};
    for (double x : {2000.0, 0.0, -2000.0})
        place(scene, M.at("data/Terra#" + std::to_string(terrain) + ".x"),
              {x, ty[terrain - 1], tz[terrain - 1]}, {0, 180, 0}, ts[terrain - 1]);
    place(scene, M.at("data/Ship#1.x"), {60, 40, -350}, {-20, 180, 0});
    place(scene, M.at("data/WerhPushka.x"), {60, 50, -350}, {0, 0, 0});
    place(scene, M.at("data/Wall1.x"), {-150, 140, -350}, {0, 0, 0});
    place(scene, M.at("data/Wall2.x"), {-150, -110, -350}, {0, 0, 0});
    place(scene, M.at("data/Wall7.x"), {-330, 40, -350}, {0, 0, 0}, 1, 0.5);
    place(scene, M.at("data/Mon#2.x"), {-60, 150, -200}, {0, 180, 0});
    place(scene, M.at("data/Mon#8.x"), {-200, 120, -200}, {0, 0, -90});
    place(scene, M.at("data/Mon#11.x"), {120, 170, -200}, {0, 0, 0});
    place(scene, M.at("data/Manyo.x"), {-40, -20, -350}, {0, 180, 0});
    place(scene, M.at("data/Prise500.x"), {-250, -60, -350}, {0, 180, 0});
    View v;
    v.eye = {0, 100, 0};
    v.target = {0, 0, -600};
    v.fovY = 60;
    v.lightDir = {-1, -1, 1};
    v.ambient = 0.35;
    v.background = {0, 0, 0, 1};
    Image world = renderModel(scene, a.textures, 800, 600, v);
    Preview pv("game, landscape " + std::to_string(terrain));
    pv.add(world, {400, 300, 800, 600}, 100);
    // Returns a copy of the first picture with that name. An unknown name gives a 1x1 image
    // instead of an error, so the scene is still composed.
    auto find = [&](const std::string& name) {
        for (auto& [n, img] : a.pictures)
            if (n == name) return img;
        return Image(1, 1);
    };
    struct Hud {
        const char* file;
        double x, y, sw, sh;
    };
    const Hud hud[] = {{"data/Game panels.png", 9.8, 96.7, 7.45, 14.9},
                       {"data/LPBBase.png", 14.95, 96.65, 0.9685, 8.145333},
                       {"data/LPBShip.png", 15.3, 96.3, 0.6705, 0.9685},
                       {"data/Shild.png", 16, 84.8, 0.745, 1.2665},
                       {"data/Manyo.png", 15.7, 87.5, 0.540125, 1.316167},
                       {"data/Upgrade1.png", 14.2, 84.8, 1.359625, 1.291333},
                       {"data/Upgrade2.png", 12.3, 84.8, 1.061625, 1.241667},
                       {"data/Upgrade3.png", 10.5, 84.25, 1.2665, 0.620833}};
    for (const Hud& h : hud)
        pv.add(find(h.file), gamePlace(h.x, h.y, -20, h.sw, h.sh), 20);
    // The start is moved left by 0.35 for each of the five characters: -12.8 - 1.75 = -14.55. The
    // 5 is the length of the text and must change with it.
    pv.print("12340", -12.8 - 0.35 * 5, 11.1, 0.5, 0.1, pal::amber);
    pv.print("x3", -14.2, 9.3, 0.5, 0.1, pal::amber);
    pv.print("2", -15.1, 7.35, 0.5, 0.1, pal::amber);
    return pv.render();
}

} // namespace

// Run this last: it reads the pictures, models, textures and screens the other steps have
// collected, and whatever is added afterwards does not appear on the page.
void makePreviews(Assets& a) {
    // The three landscapes join the list of screens, so the section below picks them up with the
    // rest. A second call would append them again.
    for (int t = 1; t <= 3; ++t)
        a.screens.emplace_back("game", gameScene(a, t));
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Nova Vanguard assets</title>"
        "<style>body{background:#111;color:#cde;font-family:sans-serif}img{max-width:100%}</style>"
        "</head><body><h1>Nova Vanguard: generated assets</h1>\n";
    // Writes each page as a numbered PNG, counting from 1, and links it under a heading. The same
    // relative path serves for the file and the link because assets.html lies beside the preview
    // folder. Titles go into the markup unescaped, so they must not contain HTML special
    // characters.
    auto section = [&](const std::string& title, const std::string& prefix, const std::vector<Image>& pages) {
        html += "<h2>" + title + "</h2>\n";
        for (size_t i = 0; i < pages.size(); ++i) {
            std::string file = "preview/" + prefix + "-" + std::to_string(i + 1) + ".png";
            a.out.write(file, encodePng(pages[i]));
            html += "<p><img src=\"" + file + "\" alt=\"" + title + "\"></p>\n";
        }
    };
    // Drops the names and keeps the order. Screens go out one to a file at full size, not through
    // sheets().
    section("Screens as the game composes them", "screen", [&] {
        std::vector<Image> v;
        for (auto& s : a.screens)
            v.push_back(s.second);
        return v;
    }());
    section("Pictures and pack entries", "pictures", sheets(a.pictures, 5, 6, 200, 150));
    std::vector<std::pair<std::string, Image>> shots;
    for (const auto& [name, m] : a.models)
        shots.emplace_back(name, modelShot(m, a.textures, name));
    // The shots are as large as the cells, 300x220, but the border leaves 288x208, so they are
    // shrunk by about 0.945.
    section("Models", "models", sheets(shots, 5, 5, 300, 220));
    html += "</body></html>\n";
    a.out.write("assets.html", html);
}

} // namespace ag
