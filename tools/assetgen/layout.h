// Where the game shows each picture: the screen rectangle (in pixels of an 800 x 600 view) that a
// textured quad covers, for the menu camera, the in-game camera and the print space of sprites. Menu
// art is painted in those screen coordinates, so that labels, bars and frames line up with the other
// elements and with the texts the game prints.
#pragma once

#include <functional>

#include "assets.h"
#include "canvas.h"
#include "menu_layout/screens.h"

namespace ag {

struct Place {
    double cx = 400, cy = 300, w = 800, h = 600;
    double x0() const { return cx - w / 2; }
    double y0() const { return cy - h / 2; }
};

// The sprite model is a 1.6 x 1.6 quad; the view is 60 degrees high, 600 pixels.
constexpr double kFocalPx = 300 / 0.57735026919; // pixels per unit at distance 1

// Menu camera at (0, 10, 0) looking toward +z; a mesh at (x, y, z) scaled (sw, sh, 0).
Place menuPlace(double x, double y, double z, double sw, double sh);
// In-game camera at (0, 100, 0) looking at (0, 0, -600); quads turned to face it.
Place gamePlace(double x, double y, double z, double sw, double sh);
// The same for an element of the menu layout, in front of the menu camera or of the game camera.
inline Place menuPlace(const menu_layout::Element& e) {
    return menuPlace(e.x, e.y, e.z, e.sx, e.sy);
}
inline Place gamePlace(const menu_layout::Element& e) {
    return gamePlace(e.x, e.y, e.z, e.sx, e.sy);
}
// Sprites in print space (x -16..16, y 12..-12).
Place printPlace(double x, double y, double sw, double sh);
// The same for a sprite of the menu layout.
inline Place printPlace(const menu_layout::Sprite& s) {
    return printPlace(s.x, s.y, s.sx, s.sy);
}
inline double printX(double px) {
    return 400 + 25 * px;
}
inline double printY(double py) {
    return 300 - 25 * py;
}

// Paints a picture for a placed quad: `paint` draws in screen pixel coordinates.
constexpr double kMenuRes = 1.25; // pixels of texture per screen pixel
Image paintAt(const Place& pl, const std::function<void(Canvas&, cairo_t*)>& paint, double res = kMenuRes);

// A texture pack: a table of (offset, size) pairs at 8 * index, then the encoded pictures.
class Pack {
public:
    void put(int index, const Image& img, const std::string& label);
    Bytes bytes() const;
    const std::vector<std::pair<std::string, Image>>& labelled() const { return labelled_; }

private:
    std::vector<Bytes> blocks_;
    std::vector<std::pair<std::string, Image>> labelled_;
};

// A screen preview: pictures placed as the game places them, drawn far to near.
struct Preview {
    explicit Preview(std::string n) : name(std::move(n)) {}
    std::string name;
    struct Item {
        Image img;
        Place pl;
        double depth;
        double alpha;
    };
    std::vector<Item> items;
    struct Text {
        std::string text;
        double x, y, scale, spacing;
        Rgba colour;
        double scaleY;
    };
    std::vector<Text> texts;
    void add(const Image& img, const Place& pl, double depth, double alpha = 1) {
        items.push_back({img, pl, depth, alpha});
    }
    void print(const std::string& t, double x, double y, double scale, double spacing, Rgba c = pal::teal) {
        texts.push_back({t, x, y, scale, spacing, c, scale});
    }
    // A print taller than it is wide (the small prints of the menus).
    void print(const std::string& t, double x, double y, double scaleX, double scaleY, double spacing,
               Rgba c) {
        texts.push_back({t, x, y, scaleX, spacing, c, scaleY});
    }
    Image render() const;
};

} // namespace ag
