// One quad of a menu screen as data: the picture it shows, its size, where it stands and when it is drawn.
// The game builds its meshes from these rows and the asset generator paints each picture for the place it is
// shown at, so both read the same numbers. Plain data: no engine types, nothing to link.
#pragma once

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

} // namespace menu_layout
