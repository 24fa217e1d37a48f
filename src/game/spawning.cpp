// Three countdowns bring objects into play: a wall wave (one of eight fixed layouts, some with a bonus),
// an enemy, a free-flying bonus. Spawning only switches parked pool objects on; when every instance of
// a kind is in play, that one object does not come and the rest of the wave still does.
#include <algorithm>

#include "game/game.h"
#include "state/random.h"
#include "state/shared_state.h"

namespace {

// Which kind an object of a wave is: base + R(spread), or, with an alternative, base or alt by R(2).
struct KindDraw {
    int base;
    int spread; // 1: always base
    int alt;    // non-zero: base or alt, one R(2) draw
};

// Where its height comes from: fixed; scattered around y by a random sign times R(100); or offset
// from the wave's one shared R(60) draw.
enum class Height : uint8_t { Fixed, Scattered, Shared };

enum class Object : uint8_t { Wall, Bonus };

struct WaveObject {
    Object what;
    KindDraw kind;
    float x;
    float y;
    Height height;
};

struct WavePattern {
    int baseSeconds; // the next wave comes after base + R(30) / 10 seconds, shortened by the level
    bool sharedHeight;
    int count;
    WaveObject objects[5];
};

constexpr KindDraw kFixed(int kind) {
    return {kind, 1, 0};
}
constexpr KindDraw kAnyWall{1, 6, 0};
constexpr KindDraw kAnyBonus{1, game_kinds::kBonusKindCount, 0};

// One object of a wave: a wall or a bonus of the kind drawn, at (x, y), its height as given.
constexpr WaveObject W(KindDraw kind, float x, float y, Height height = Height::Fixed) {
    return {Object::Wall, kind, x, y, height};
}
constexpr WaveObject B(KindDraw kind, float x, float y, Height height = Height::Fixed) {
    return {Object::Bonus, kind, x, y, height};
}
constexpr Height kShared = Height::Shared;

// Patterns 7 to 14, the objects of each in the order they are placed.
constexpr int kFirstPattern = 7;
// clang-format off
constexpr WavePattern kPatterns[] = {
//   s   shared  n  objects
    {8,  false,  1, {W(kAnyWall, -500, 50, Height::Scattered)}},
    {8,  false,  2, {W(kAnyWall, -500, -100), W(kAnyWall, -500, 100)}},
    {20, false,  5, {W(kFixed(8), -500, -150), W(kFixed(8), -600, -70), W(kFixed(8), -700, 0),
                     W(kFixed(2), -550, 200), B(kAnyBonus, -600, -100)}},
    {20, true,   4, {W(kFixed(7), -500, -90, kShared), W(kFixed(4), -550, 0, kShared),
                     W(kFixed(7), -500, 120, kShared), B(kAnyBonus, -460, 0, kShared)}},
    {20, false,  4, {W(kFixed(5), -350, -110), W(kFixed(5), -400, 120), W(kFixed(5), -550, -100),
                     W(kFixed(5), -650, 100)}},
    {20, false,  4, {W(kFixed(4), -350, -110), W(kFixed(4), -400, 120), W(kFixed(4), -550, -90),
                     W(kFixed(4), -650, 100)}},
    {20, false,  4, {W(kFixed(2), -350, -110), W(kFixed(1), -350, 140), W(kFixed(3), -500, -50),
                     W(kFixed(3), -500, 50)}},
    {20, false,  3, {W({4, 1, 6}, -500, 220), W({7, 2, 0}, -500, 40), W({4, 1, 6}, -350, -130)}},
};
// clang-format on
constexpr int kPatternCount = static_cast<int>(sizeof kPatterns / sizeof kPatterns[0]);
static_assert(kPatternCount == 8);

const WavePattern& patternOf(int pattern) {
    return kPatterns[pattern - kFirstPattern];
}

int drawKind(const KindDraw& k) {
    if (k.alt != 0) return Random(2) == 0 ? k.base : k.alt;
    return k.spread > 1 ? k.base + Random(k.spread) : k.base;
}

float drawHeight(const WaveObject& o, int shared) {
    switch (o.height) {
    case Height::Scattered: {
        const int sign = RandomSign();
        return o.y + static_cast<float>(sign * Random(100));
    }
    case Height::Shared:
        return o.y + static_cast<float>(shared);
    case Height::Fixed:
        break;
    }
    return o.y;
}

// Layouts on offer by level: the two simple ones at first, two more on the second level, all from the third.
constexpr int kPatternsOnLevel[] = {0, 2, 4};
// Enemy kinds on offer: three more with each of the first levels, all of them from the fourth.
constexpr int kEnemyKindsPerLevel = 3;

constexpr float kEntryX = -500;

} // namespace

int DrawWavePattern(int level) {
    const int choices = level >= 1 && level <= 2 ? kPatternsOnLevel[level] : kPatternCount;
    return kFirstPattern + Random(choices);
}

int DrawEnemyKind(int level) {
    return 1 + Random(std::clamp(kEnemyKindsPerLevel * level, 3, game_kinds::kEnemyKindCount));
}

Ext DrawWaveInterval(int pattern, int level) {
    const Ext draw = patternOf(pattern).baseSeconds + Random(30) / 10.0L;
    return draw * (0.84L / level + 0.16L);
}

Ext EnemyInterval(int difficulty, int level) {
    return 3.0L / (difficulty + 1) / (static_cast<Ext>(level) / 3.0L + 1.0L);
}

Ext DrawBonusInterval() {
    return 7 + Random(30) / 10.0L;
}

void TGame::runSpawners(Ext seconds) {
    WaveTimer -= seconds;
    if (WaveTimer < 0) releaseWave();
    EnemyTimer -= seconds;
    if (EnemyTimer < 0) releaseEnemy();
    BonusTimer -= seconds;
    if (BonusTimer < 0) releaseBonus();
}

void TGame::placeWall(int kind, float x, float y) {
    if (TWall* wall = Walls.TakeFree(kind)) wall->Place(x, y, LevelSpeed(GetLevel()));
}

void TGame::placeBonus(int kind, float x, float y) {
    if (TBonus* bonus = Bonuses.TakeFree(kind)) bonus->Place(x, y, LevelSpeed(GetLevel()));
}

void TGame::releaseWave() {
    const int level = std::max(1, GetLevel());
    const int pattern = DrawWavePattern(level);
    const WavePattern& p = patternOf(pattern);
    const int shared = p.sharedHeight ? Random(60) : 0;
    for (int i = 0; i < p.count; ++i) {
        const WaveObject& o = p.objects[i];
        const int kind = drawKind(o.kind);
        const float y = drawHeight(o, shared);
        if (o.what == Object::Wall)
            placeWall(kind, o.x, y);
        else
            placeBonus(kind, o.x, y);
    }
    WaveTimer = DrawWaveInterval(pattern, level);
}

void TGame::releaseEnemy() {
    const int level = std::max(1, GetLevel());
    if (TEnemy* enemy = Enemies.TakeFree(DrawEnemyKind(level))) enemy->Spawn(G.Difficulty);
    EnemyTimer = EnemyInterval(G.Difficulty, level);
}

void TGame::releaseBonus() {
    const int kind = 1 + Random(BonusPool::kKinds);
    const int sign = RandomSign();
    placeBonus(kind, kEntryX, static_cast<float>(sign * Random(110)));
    BonusTimer = DrawBonusInterval();
}
