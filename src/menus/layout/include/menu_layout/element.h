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

// One table of elements under a name, for whoever walks them all (the check that every picture exists).
struct Table {
    const char* name;
    std::span<const Element> elements;
};

} // namespace menu_layout
