/*
 * Gives the menu screens their common tools: meshes built from layout elements, fades, text in the
 * menu font, sounds and a yes/no question. Fades hold no state of their own: the caller keeps a
 * level per mesh and calls Fade again and again, as FadeAnswers does for the two lit answers.
 */
#include "menus/screen_kit.h"

#include "menus/texture_pack.h"
#include "state/shared_state.h"

iHandle MakeElement(const Element& e) {
    // An element without a model becomes a flat sprite, and one without a pack takes its texture
    // from a plain file. LoadPackTexture returns 0 when the pack has no such image, and that
    // handle is set as it is.
    iHandle mesh = iMeshCreate(e.model ? e.model : "data\\sprite.x");
    iHandle texture = e.pack ? LoadPackTexture(e.pack, e.index, e.tag) : iTextureCreate(e.file);
    iMeshTextureSet(mesh, texture);
    iMeshScaleSet(mesh, static_cast<float>(e.sx), static_cast<float>(e.sy), 0);
    iMeshLocationSet(mesh, static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z));
    iMeshRenderPrioritySet(mesh, e.priority);
    return mesh;
}

void TurnToGameCamera(iHandle mesh) {
    iMeshEulerOrientationSet(mesh, 10, 180, 0, "xyz");
}

// The limit is tested before the step, so a level can pass 0 or 1 by less than one step: 0.98 with
// a step of 0.05 ends at 1.03 and stays there until the fade turns round.
void Fade(long double& level, bool on, iHandle mesh, long double step) {
    if (on && level < 1) level += step;
    if (!on && level > 0) level -= step;
    iMeshAlphaSet(mesh, static_cast<float>(level));
}

// Scaling by G.FrameScale ties the fade to the frame's length; at a scale of 1 a full fade takes
// about 20 calls.
long double FadeStep() {
    return 0.05L * G.FrameScale;
}

void SetMenuTextColour() {
    iPrintColorSet(24 / 255.0f, 181 / 255.0f, 202 / 255.0f, 1);
}
void SetSelectedTextColour() {
    iPrintColorSet(1, 1, 1, 1);
}
void SetTextColour(bool selected) {
    selected ? SetSelectedTextColour() : SetMenuTextColour();
}

void PrintText(const std::string& text, float x, float y, float scale, float spacing) {
    const iVector2 position{x, y};
    const iVector2 size{scale, scale};
    iPrint(text.c_str(), &position, &size, spacing, G.Font1);
}

void PrintTextScaled(const std::string& text, float x, float y, float scaleX, float scaleY, float spacing) {
    const iVector2 position{x, y};
    const iVector2 size{scaleX, scaleY};
    iPrint(text.c_str(), &position, &size, spacing, G.Font1);
}

void PlayMoveSound() {
    PlayAtEffectsVolume(G.MoveSound);
}
void PlaySelectSound() {
    PlayAtEffectsVolume(G.SelectSound);
}

void ShowMesh(iHandle mesh, bool shown) {
    shown ? iMeshShow(mesh) : iMeshHide(mesh);
}

void YesNoQuestion::BuildAnswers(const Element (&elements)[5], iHandle (*make)(const Element&)) {
    // The elements must come in this order, since position alone decides which mesh each one
    // becomes.
    iHandle* meshes[5] = {&YesPlain, &NoPlain, &YesLit, &NoLit, &Frame};
    for (int i = 0; i < 5; ++i)
        *meshes[i] = make(elements[i]);
    Levels[0] = Levels[1] = 0;
    iMeshAlphaSet(YesLit, 0);
    iMeshAlphaSet(NoLit, 0);
}

void YesNoQuestion::ShowAnswers() {
    for (iHandle m : {YesPlain, NoPlain, YesLit, NoLit, Frame})
        iMeshShow(m);
}

void YesNoQuestion::HideAnswers() {
    for (iHandle m : {YesPlain, NoPlain, YesLit, NoLit, Frame})
        iMeshHide(m);
}

void YesNoQuestion::Toggle() {
    Highlight = ItemCode(Highlight == Answer::Yes ? Answer::No : Answer::Yes);
    PlaySelectSound();
}

void YesNoQuestion::FadeAnswers() {
    Fade(Levels[0], Highlight == Answer::Yes, YesLit, FadeStep());
    Fade(Levels[1], Highlight == Answer::No, NoLit, FadeStep());
}
