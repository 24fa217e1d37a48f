// What every menu screen is made of: flat textured quads placed in front of the camera, highlight images
// that fade in over their plain images, texts printed over the picture, and the two menu sounds.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "menu_layout/screens.h"

// One quad of a screen; every screen's rows are in the menu layout.
using menu_layout::Element;

// Creates, textures, scales, places and orders the element's mesh; it stays hidden until shown.
iHandle MakeElement(const Element& e);
// The meshes of a whole table, one per row; a table and its meshes must have the same length.
template <size_t N> void MakeElements(iHandle (&meshes)[N], const Element (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        meshes[i] = MakeElement(rows[i]);
}
// The in-game dialogs stand in front of the game camera, turned half round and tilted.
void TurnToGameCamera(iHandle mesh);

// One frame of a highlight fade: the level climbs by `step` while `on`, sinks otherwise, unclamped, and
// sets the highlight image's alpha.
void Fade(long double& level, bool on, iHandle mesh, long double step);
// The usual step: 0.05 scaled by the frame's length.
long double FadeStep();

// Text colours and printing with the menus' font.
void SetMenuTextColour();
void SetSelectedTextColour();
void SetTextColour(bool selected);
void PrintText(const std::string& text, float x, float y, float scale, float spacing);
// The same with a width and a height of their own: the small prints (option values, key names, score
// rows) are taller than they are wide, so that they stay legible at 640 x 480.
void PrintTextScaled(const std::string& text, float x, float y, float scaleX, float scaleY, float spacing);

// The two menu sounds at the effects volume.
void PlayMoveSound();
void PlaySelectSound();

void ShowMesh(iHandle mesh, bool shown);

// A screen's items. Every screen names its items with an enum class over uint8_t and marks it as a screen
// item (kScreenItem); the screen keeps the item under its highlight as that number, because the state dump
// and the tests read the number. A highlight compares with an item as it stands, takes one through
// ItemCode, and ItemIn tests a run of neighbouring items.
template <class Item> inline constexpr bool kScreenItem = false;
template <class Item>
concept ScreenItem = kScreenItem<Item>;

template <ScreenItem Item> constexpr uint8_t ItemCode(Item item) {
    return static_cast<uint8_t>(item);
}
template <std::integral Field, ScreenItem Item> constexpr bool operator==(Field highlight, Item item) {
    return highlight == ItemCode(item);
}
template <std::integral Field, ScreenItem Item>
constexpr bool ItemIn(Field highlight, Item first, Item last) {
    return highlight >= ItemCode(first) && highlight <= ItemCode(last);
}

// The answers of the yes/no questions.
enum class Answer : uint8_t { Yes = 1, No };
template <> inline constexpr bool kScreenItem<Answer> = true;

// The fields of the two yes/no questions (over the menus, and in front of the game camera): the two
// answers, plain and lit, in a frame.
struct YesNoQuestion {
    uint8_t Highlight = 0; // an Answer
    iHandle YesPlain = 0, NoPlain = 0, YesLit = 0, NoLit = 0, Frame = 0;
    long double Levels[2] = {};

    // Makes the meshes of yes plain, no plain, yes lit, no lit and the frame with `make`; the lit ones
    // start transparent.
    void BuildAnswers(const Element (&elements)[5], iHandle (*make)(const Element&));
    void ShowAnswers();
    void HideAnswers();
    // The other answer, with the select sound.
    void Toggle();
    // One frame of the lit answer's fade.
    void FadeAnswers();
};
