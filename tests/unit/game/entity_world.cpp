#include "entity_world.h"

#include <algorithm>

#include "engine/engine_ext.h"
#include "platform/platform.h"
#include "state/random.h"
#include "storage/storage.h"

namespace entitytest {

void EntityWorld::SetUp() {
    storage::SetGameFolder(NV_GAME_DIR);
    G = SharedState{};
    G.SelectedShip = 1;
    G.Difficulty = 0;
    G.FrameScale = 1;
    SeedRandom(20240607);
    game_ = std::make_unique<TGame>();
    G.Game = game_.get();
}

void EntityWorld::TearDown() {
    HeadlessEngineTest::TearDown();
    G.Game = nullptr;
    game_.reset();
    storage::SetGameFolder({});
}

void EntityWorld::open(const std::string& script) {
    openEngine(script);
    if (HasFatalFailure()) return;
    iSimulationFrqSet(0.013333f);

    G.Camera = iCameraCreate(0, 0, 1, 1);
    const iVector at{0, 100, 0}, target{0, 0, -600};
    iCameraLocationSet(G.Camera, &at);
    iCameraLookAt(G.Camera, &target, 1);

    TGame& g = game();
    g.GameOverSprite = iSpriteCreate("data\\sprite.x", G.Camera);
    g.GameOverSound = iSoundCreate("sound\\12.wav", 0);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 3; ++j)
            g.ShotSounds[i][j] = iSoundCreate(("sound\\" + std::to_string(i + 2) + ".wav").c_str(), 0);
    g.Hero.Init();
    for (TEnemyMissile& missile : g.EnemyMissiles)
        missile.Init();
    for (int k = 1; k <= TGame::WallPool::kKinds; ++k)
        for (int j = 1; j <= TGame::WallPool::kPerKind; ++j)
            g.Walls.At(k, j).Init(k);
    for (int k = 1; k <= TGame::EnemyPool::kKinds; ++k)
        for (int j = 1; j <= TGame::EnemyPool::kPerKind; ++j)
            g.Enemies.At(k, j).Init(k);
    for (int k = 1; k <= TGame::BonusPool::kKinds; ++k)
        for (int j = 1; j <= TGame::BonusPool::kPerKind; ++j)
            g.Bonuses.At(k, j).Init(k);
    g.SetLives(3);
    g.SetScore(0);
    g.SetLevel(1);
    g.Hero.ResetForLevel();
    g.Hero.ShowShip();
    centrePointer();
}

void EntityWorld::centrePointer() {
    const platform::Point desktop = platform::desktopSize();
    platform::setCursorPosition(desktop.x / 2, desktop.y / 2);
}

void EntityWorld::putHero(float x, float y) {
    THero& hero = game().Hero;
    hero.Pos = {x, y, -350};
    hero.Place();
    hero.ShowShip();
}

TEnemy& EntityWorld::putEnemy(int kind, float x, float y, int difficulty) {
    // The result is dereferenced at once, so the kind must still have a parked instance: at most
    // three enemies of one kind can be in play.
    TEnemy& enemy = *game().Enemies.TakeFree(kind);
    enemy.Spawn(difficulty);
    enemy.Pattern = 1;
    enemy.FireTimer = 1000;
    enemy.Pos = {x, y, -200};
    iBodyLocationSet(enemy.Body, &enemy.Pos, -1);
    return enemy;
}

THeroMissile& EntityWorld::launchSeenAt(float x, float y) {
    // The camera stands at (0, 100, 0): a point of the ship plane z = -350 is seen in the enemies' plane
    // z = -200 four sevenths of the way from the camera's foot.
    for (THeroMissile& missile : game().Hero.Missiles) {
        if (missile.Active) continue;
        // This inverts that projection: seen y = 300/7 + 4/7 of the launch y. To be seen at (40,
        // 100) the missile starts at (70, 100); to be seen at y = 60 it starts at y = 30.
        missile.Launch(x * 7 / 4, (y - 300.0f / 7) * 7 / 4, 0);
        return missile;
    }
    ADD_FAILURE() << "no parked missile";
    return game().Hero.Missiles[1];
}

bool EntityWorld::started(const std::string& file) {
    const auto sounds = iEngineSoundsStarted();
    return std::find(sounds.begin(), sounds.end(), file) != sounds.end();
}

} // namespace entitytest
