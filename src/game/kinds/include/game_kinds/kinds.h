// The kinds of the game's pick-ups and enemy ships as data, one row per kind: the files each loads and
// what tells it apart. The game makes its pools and draws its kinds from these rows, the asset generator
// makes a model (and a hull where the row names its own) for each, and the tests check every row's files.
// Plain data: no engine types, nothing to link. Kinds count from 1: kind k is row k - 1.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>

namespace game_kinds {

// ---- Bonuses ----

// What a bonus does for the ship that collects it.
enum class BonusEffect : uint8_t {
    ExtraShip, // one more ship, without an upper limit
    Speed,     // double steering speed for the rest of the level (its icon shows for 10 s)
    Shield,    // 10 s against enemy shots
    Upgrade,   // one more gun, up to three
    Prize,     // points
};

struct BonusKind {
    const char* Name;        // the model is "data\<Name>.x"
    const char* Hull;        // the collision model is "data\<Hull>_.spg"
    const char* PickupSound; // a game path
    BonusEffect Effect;
    int32_t Points; // a prize's worth
};

// An extra ship, the speed bonus, the shield, a weapon upgrade and five prizes. The prizes are tokens of
// one shape and share the first prize's hull.
// clang-format off
inline constexpr BonusKind kBonusKinds[] = {
    {"Life",      "Life",    "sound\\9.wav",  BonusEffect::ExtraShip, 0},
    {"Manyo",     "Manyo",   "sound\\10.wav", BonusEffect::Speed,     0},
    {"Shild",     "Shild",   "sound\\10.wav", BonusEffect::Shield,    0},
    {"UpGrade",   "UpGrade", "sound\\10.wav", BonusEffect::Upgrade,   0},
    {"Prise10",   "Prise10", "sound\\10.wav", BonusEffect::Prize,     10},
    {"Prise50",   "Prise10", "sound\\10.wav", BonusEffect::Prize,     50},
    {"Prise100",  "Prise10", "sound\\10.wav", BonusEffect::Prize,     100},
    {"Prise500",  "Prise10", "sound\\10.wav", BonusEffect::Prize,     500},
    {"Prise1000", "Prise10", "sound\\10.wav", BonusEffect::Prize,     1000},
};
// clang-format on
inline constexpr int kBonusKindCount = static_cast<int>(std::size(kBonusKinds));

// Whether a bonus kind's hull is made from its own model (the rest borrow another kind's).
constexpr bool HasOwnHull(const BonusKind& k) {
    return std::strcmp(k.Name, k.Hull) == 0;
}

// ---- Enemies ----

// The four families of enemy ship, each a shape of its own.
enum class EnemyShape : uint8_t {
    Dart,    // built nose toward -x and turned half round in flight
    Fighter, // nose toward +x
    Disc,    // a disc standing on edge: it tumbles about one axis only
    Cruiser, // a capital ship far wider than a dart
};

// Orientation of a model in degrees about x, y and z.
struct Attitude {
    float A, B, C;
};

struct EnemyKind {
    EnemyShape Shape;
    Attitude Flight;   // how the model is turned in flight
    bool Exhaust;      // trails exhaust fire
    bool HullFallback; // its hull may be missing from the game folder: then the first kind's serves
};

// The model of kind k is "data\Mon#<k>.x", its hull "data\Mon#<k>_.spg"; a kind's hit points and the
// points for shooting it down grow with k.
inline constexpr const char* kEnemyModelPrefix = "Mon#";
inline constexpr const char* kEnemyExplosionSound = "sound\\2.wav";

// clang-format off
inline constexpr EnemyKind kDart{EnemyShape::Dart,       {0, 180, 0}, true,  false};
inline constexpr EnemyKind kFighter{EnemyShape::Fighter, {0, 0, 0},   false, false};
inline constexpr EnemyKind kDisc{EnemyShape::Disc,       {0, 0, -90}, true,  false};
inline constexpr EnemyKind kCruiser{EnemyShape::Cruiser, {0, 0, 0},   true,  true};
inline constexpr EnemyKind kEnemyKinds[] = {
    kDart,    kDart,    kDart,    // kinds 1-3
    kFighter, kFighter, kFighter, // kinds 4-6
    kDisc,    kDisc,    kDisc,    // kinds 7-9
    kCruiser, kCruiser, kCruiser, // kinds 10-12
};
// clang-format on
inline constexpr int kEnemyKindCount = static_cast<int>(std::size(kEnemyKinds));

// How many kinds of the same shape come before kind k (1-based): the asset generator varies each shape
// by it.
constexpr int ShapeIndex(int kind) {
    int n = 0;
    for (int k = 1; k < kind; ++k)
        n += kEnemyKinds[k - 1].Shape == kEnemyKinds[kind - 1].Shape ? 1 : 0;
    return n;
}

} // namespace game_kinds
