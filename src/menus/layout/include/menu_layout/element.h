// One quad of a menu screen as data: the picture it shows, its size, where it stands and when it is drawn.
// The game builds its meshes from these rows and the asset generator paints each picture for the place it is
// shown at, so both read the same numbers. Plain data: no engine types, nothing to link.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

namespace menu_layout {

// The texture packs, named as the game opens them.
inline constexpr const char* kMainMenuPack = "data\\MainMenu.dat";
inline constexpr const char* kOptMenuPack = "data\\OptMenu.dat";
inline constexpr const char* kStartGamePack = "data\\StartGame.dat";
inline constexpr const char* kFormsPack = "data\\Forms.dat";
inline constexpr const char* kLoadingPack = "data\\Loading.dat";

struct Element {
    const char* pack;            // texture pack; null when `file` names the picture
    uint16_t index;              // picture in the pack
    int32_t tag;                 // handed to the engine with the picture
    double sx, sy;               // scale of the quad model, which is 1.6 x 1.6 units
    double x, y, z;              // location in world units
    int32_t priority;            // render priority: lower draws first
    const char* file = nullptr;  // a loose picture file instead of a pack image
    const char* model = nullptr; // the quad model; null for "data\sprite.x"
};

// A picture drawn over the scene in print space (x -16 left .. 16 right, y 12 top .. -12 bottom): the quad
// model as a sprite of scale (sx, sy), which covers 1.6 sx x 1.6 sy print units centred on (x, y).
struct Sprite {
    const char* pack; // texture pack
    uint16_t index;   // picture in the pack
    int32_t tag;      // handed to the engine with the picture
    double sx, sy;    // scale
    double x, y;      // centre in print space
};

// One table of elements under a name, for whoever walks them all (the check that every picture exists).
struct Table {
    const char* name;
    std::span<const Element> elements;
};

// Where an element's centre is seen, in print space. The view is 60 degrees high and 24 print units, so a
// point at depth d in front of the camera moves 12 / tan 30 / d print units per world unit.
struct PrintPoint {
    double x, y;
};
inline constexpr double kPrintPerUnitAtDepth1 = 20.784609690826528;

// Before the menu camera at (0, 10, 0), looking toward +z.
inline PrintPoint MenuPrintCentre(const Element& e) {
    return {e.x * kPrintPerUnitAtDepth1 / e.z, (e.y - 10) * kPrintPerUnitAtDepth1 / e.z};
}

// Before the game camera at (0, 100, 0), looking at (0, 0, -600); +x is seen on the left.
inline PrintPoint GamePrintCentre(const Element& e) {
    const double n = std::sqrt(100.0 * 100 + 600.0 * 600);
    const double fy = -100 / n, fz = -600 / n; // forward
    const double uy = -fz, uz = fy;            // up: forward crossed with the right, (-1, 0, 0)
    const double py = e.y - 100, pz = e.z;
    const double depth = py * fy + pz * fz;
    const double k = kPrintPerUnitAtDepth1 / depth;
    return {-e.x * k, (py * uy + pz * uz) * k};
}

} // namespace menu_layout
