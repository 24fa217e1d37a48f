// What a game is, as far as its rules go: the state a new game starts from, and its hash.
//
// A game is a function of its seed, its frame lengths and its input only when nothing an earlier game
// left behind reaches it. The objects are made once and parked between games, so every field a game can
// change is put back here to the value it had when the objects were first made; the bodies go back where
// they first stood, off, and the physics forgets every contact. A field added to a game object belongs
// both here and in the hash.
#include <cstring>

#include "engine/engine_ext.h"
#include "game/entity_kit.h"
#include "game/game.h"
#include "state/random.h"

namespace {

// FNV-1a over the values' bytes; floats with -0 taken as 0, extended floats by their ten value bytes
// (the other six are padding with no set value).
class StateHasher {
public:
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i)
            h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    void add(float v) {
        v += 0.0f;
        bytes(&v, sizeof v);
    }
    void add(Ext v) {
        v += 0.0L;
        bytes(&v, 10);
    }
    void add(const iVector& v) { add(v.x), add(v.y), add(v.z); }
    void add(bool v) { bytes(&v, 1); }
    void add(int32_t v) { bytes(&v, sizeof v); }
    void add(uint8_t v) { bytes(&v, 1); }
    void add(int8_t v) { bytes(&v, 1); }
    void add(uint64_t v) { bytes(&v, sizeof v); }
    void add(const Banner& b) {
        add(b.Active), add(b.Growing), add(b.Scale), add(b.Alpha), add(b.Angle), add(b.Shown);
    }
    template <int N> void add(const Slots<DebrisPiece, N>& debris) {
        for (const DebrisPiece& piece : debris)
            add(piece.Pos);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

constexpr iVector kOrigin{0, 0, 0};

template <int N> void resetDebris(Slots<DebrisPiece, N>& debris) {
    for (DebrisPiece& piece : debris)
        piece.Pos = kOrigin;
}

void park(iHandle body, const iVector& at) {
    iBodyDisable(body);
    iBodyLocationSet(body, &at, -1);
    iBodyEulerOrientationSet(body, 0, 0, 0, "xyz", -1);
}

void resetHero(THero& hero) {
    for (THeroMissile& shot : hero.Missiles) {
        shot.Active = false;
        shot.Pos = kOrigin;
        shot.Depth = 0;
        park(shot.HitBody, kOrigin);
        park(shot.WallBody, kOrigin);
    }
    for (iHandle body : hero.Bodies) {
        park(body, kOrigin);
        iBodyEulerOrientationSet(body, 0, 180, 0, "xyz", -1);
    }
    hero.Pos = kOrigin;
    hero.Bank = 0;
    hero.TiltDir = 0;
    resetDebris(hero.Debris);
    hero.Dying = false;
    hero.Invulnerable = 0;
    hero.Spin = 0;
    hero.Speed = 0;
    hero.Upgrade = 0;
    hero.MouseDirX = hero.MouseDirY = 0;
    hero.FireDelay = 0;
}

void resetEnemy(TEnemy& enemy) {
    enemy.Active = false;
    enemy.Pos = kParked;
    park(enemy.Body, kParked);
    iBodyEnable(enemy.Body); // as made: on, where nothing reaches it
    enemy.TumbleAngles[1] = enemy.TumbleAngles[2] = 0;
    enemy.Dying = false;
    enemy.FireTimer = 0;
    enemy.HitPoints = 0;
    enemy.Pattern = 0;
    enemy.Rising = false;
    enemy.BobCount = 0;
    resetDebris(enemy.Debris);
}

} // namespace

void TGame::resetForNewGame() {
    resetHero(Hero);
    for (TEnemy& enemy : Enemies)
        resetEnemy(enemy);
    for (TEnemyMissile& shot : EnemyMissiles) {
        shot.Active = false;
        shot.Pos = kOrigin;
        park(shot.Body, kOrigin);
    }
    for (TWall& wall : Walls) {
        wall.Active = false;
        wall.Pos = kParked;
        wall.Speed = 0;
        park(wall.Body, kParked);
    }
    // Bonuses fly on from one level into the next, but never into another game.
    for (TBonus& bonus : Bonuses) {
        bonus.Active = false;
        bonus.Pos = kParked;
        bonus.Speed = 0;
        park(bonus.Body, kParked);
        iBodyEulerOrientationSet(bonus.Body, 0, 180, 0, "xyz", -1);
    }
    placeSceneryAtBuild();
    WaveTimer = BonusTimer = EnemyTimer = 0;
    GameOver = HeroEntering = false;
    CompleteBanner = LevelBanner = Banner{};
    FlyOutPos = kOrigin;
    GameOverCountdown = TimeLeft = TimeTotal = ManyoTimer = ShieldTimer = 0;
    iEngineForgetContacts();
}

uint64_t TGame::StateHash() const {
    StateHasher h;
    h.add(GetScore()), h.add(GetLevel()), h.add(GetLives()), h.add(Terrain);
    h.add(WaveTimer), h.add(BonusTimer), h.add(EnemyTimer);
    h.add(GameOver), h.add(HeroEntering), h.add(CompleteBanner), h.add(LevelBanner), h.add(FlyOutPos);
    h.add(GameOverCountdown), h.add(TimeLeft), h.add(TimeTotal), h.add(ManyoTimer), h.add(ShieldTimer);
    for (const auto& set : TerrainPos)
        for (const iVector& at : set)
            h.add(at);
    for (const iVector& at : SpacePos)
        h.add(at);
    const THero& hero = Hero;
    h.add(hero.Pos), h.add(hero.Bank), h.add(hero.TiltDir), h.add(hero.Debris), h.add(hero.Dying);
    h.add(hero.Invulnerable), h.add(hero.Spin), h.add(hero.Speed), h.add(hero.Upgrade);
    h.add(hero.MouseDirX), h.add(hero.MouseDirY), h.add(hero.FireDelay);
    for (const THeroMissile& shot : hero.Missiles)
        h.add(shot.Active), h.add(shot.Pos), h.add(shot.Depth);
    for (const TEnemy& e : Enemies) {
        h.add(e.Kind), h.add(e.Active), h.add(e.Pos), h.add(e.TumbleAngles[1]), h.add(e.TumbleAngles[2]);
        h.add(e.Dying), h.add(e.FireTimer), h.add(e.HitPoints), h.add(e.Pattern), h.add(e.Rising);
        h.add(e.BobCount), h.add(e.Debris);
    }
    for (const TEnemyMissile& shot : EnemyMissiles)
        h.add(shot.Active), h.add(shot.Pos);
    for (const TWall& wall : Walls)
        h.add(wall.Kind), h.add(wall.Active), h.add(wall.Pos), h.add(wall.Speed);
    for (const TBonus& bonus : Bonuses)
        h.add(bonus.Kind), h.add(bonus.Active), h.add(bonus.Pos), h.add(bonus.Speed);
    h.add(RandomStateHash());
    h.add(iEngineBodiesHash());
    return h.value();
}
