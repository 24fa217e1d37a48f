// What the game's entities share: their particle effects, the contact poll, the selected ship, the frame's
// time and the game-path names of their models.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/game_types.h"
#include "game/world.h"

class TGame;

// The settings of one particle effect (a system with one emitter). Every effect of the game draws the
// same additive spark texture, up to 100 particles, and emits from (0, -3, 0) until it is placed.
struct EffectSettings {
    iVector Gravity;
    float AirResistance;
    iVector StartColour, EndColour;
    float LifeTime;
    iVector DirectionFrom, DirectionTo;
    float SpeedFrom, SpeedTo;
    iVector2 ScaleStart, ScaleEnd;
};

// Makes the system and its emitter with these settings and shows the system.
Effect MakeEffect(const EffectSettings& settings);
// The emitter at the position, emitting its frame's share (the rate every effect of the game uses).
void EmitAt(const Effect& effect, const iVector& position);
void Emit(const Effect& effect);

// A watched pair with its response off and its feedback on: the engine only reports the contact.
iHandle WatchPair(iHandle bodyA, iHandle bodyB);
// The pair touched in the last physics step.
bool Touching(iHandle pair);

// The ship in play, 1..4 (a value out of range counts as the first ship rather than indexing past the
// hero's four bodies).
int SelectedShip();
// The one game (its pools, counters, timers and sounds).
TGame& Game();
// The frame's length in seconds, and in frame units.
Ext FrameSeconds();
Ext FrameScale();

// Adds points to the score. A sum past the counter's range is dropped like any negative score, as the
// score's own rule drops it, without the counter wrapping.
void AddScore(int32_t points);

// "data\<prefix><number><suffix>" in a fixed buffer, so naming a model allocates nothing.
struct ModelName {
    char Text[64];
    ModelName(const char* prefix, int number, const char* suffix) {
        std::snprintf(Text, sizeof Text, "data\\%s%d%s", prefix, number, suffix);
    }
    ModelName(const char* name, const char* suffix) {
        std::snprintf(Text, sizeof Text, "data\\%s%s", name, suffix);
    }
    operator const char*() const { return Text; }
};

// Mesh parts of a model riding a body, from part 0 on: the list ends at the first part the model lacks.
// Answers how many were made; the rest of the slots are 0.
template <int N> int MakeParts(Slots<iHandle, N>& parts, const char* model, iHandle body) {
    int made = 0;
    for (int j = 1; j <= N; ++j) {
        parts[j] = iBodyMeshPartCreate(model, j - 1, body);
        if (parts[j] == 0) break;
        ++made;
    }
    for (int j = made + 1; j <= N; ++j)
        parts[j] = 0;
    return made;
}

template <int N> void ShowParts(const Slots<iHandle, N>& parts) {
    for (iHandle part : parts)
        if (part) iMeshShow(part);
}

template <int N> void HideParts(const Slots<iHandle, N>& parts) {
    for (iHandle part : parts)
        if (part) iMeshHide(part);
}
