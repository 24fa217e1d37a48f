// One frame of a running game: HUD indicators, scrolling scenery, spawning, every pooled object, and
// then exactly one phase (game over, hero re-entry, level banner, level complete or normal play).
#include <cmath>

#include "game/game.h"
#include "state/shared_state.h"

namespace {

// The level clock runs about 2.5 % faster than real time, as it always has.
constexpr Ext kLevelClockPerFrameScale = 0.01333L;

// Landscape tiles scroll 4 units a frame and jump back a whole strip past the left edge; the far-away
// backdrop scrolls half as fast.
constexpr float kTileSpeed = 4, kTileWrapX = 3005, kTileStrip = 6000;
constexpr float kSpaceSpeed = 2, kSpaceWrapX = 4100, kSpaceStrip = 12030;

void scroll(iVector& at, iHandle mesh, Ext distance, float wrapX, float strip) {
    at.x += static_cast<float>(distance);
    if (at.x > wrapX) at.x -= strip;
    iMeshLocationSet(mesh, at.x, at.y, at.z);
}

// A bonus timer counts down while it runs (its icon is lit meanwhile, showBonusIcons).
void countDown(Ext& timer, Ext seconds) {
    if (timer > 0) timer -= seconds;
}

void showIf(iHandle mesh, bool shown) {
    shown ? iMeshShow(mesh) : iMeshHide(mesh);
}

} // namespace

GamePhase TGame::Phase() const {
    if (GameOver) return GamePhase::GameOver;
    if (HeroEntering) return GamePhase::HeroEntering;
    if (LevelBanner.Active) return GamePhase::LevelBanner;
    if (CompleteBanner.Active) return GamePhase::LevelComplete;
    return GamePhase::Play;
}

void TGame::Update() {
    const Ext frameScale = G.FrameScale;
    const Ext seconds = frameScale * kFrameUnitSeconds;
    updateHud(seconds);
    scrollScenery(frameScale);
    runSpawners(seconds);
    updateObjects();
    runPhase(frameScale, seconds);
}

// The guns go with the ship in play: not with a falling wreck, nor with the ship flying off at a
// level's end (they are not moved with it and would be left hanging in the air).
void TGame::updateHud(Ext seconds) {
    const bool alive = !Hero.Dying && !CompleteBanner.Active;
    showIf(Hero.UpperGun, alive && Hero.Upgrade >= 1);
    showIf(Hero.LowerGun, alive && Hero.Upgrade >= 2);
    for (iHandle gun : Hero.OuterGuns)
        showIf(gun, alive && Hero.Upgrade >= 3);
    showBonusIcons(); // before the timers count down: lit on the frame a bonus runs out too
    countDown(ManyoTimer, seconds);
    countDown(ShieldTimer, seconds);
}

void TGame::showBonusIcons() {
    showIf(ManyoIcon, ManyoTimer > 0);
    showIf(ShieldIcon, ShieldTimer > 0);
    for (int k = 1; k <= 3; ++k)
        showIf(UpgradeIcons[k], Hero.Upgrade >= k);
}

void TGame::scrollScenery(Ext frameScale) {
    if (Terrain >= 1 && Terrain <= 3)
        for (int t = 1; t <= 4; ++t)
            scroll(TerrainPos[Terrain][t], TerrainMeshes[Terrain][t], kTileSpeed * frameScale, kTileWrapX,
                   kTileStrip);
    for (int i = 1; i <= 4; ++i)
        scroll(SpacePos[i], SpaceMeshes[i], kSpaceSpeed * frameScale, kSpaceWrapX, kSpaceStrip);
}

// Parked walls keep their bodies disabled every frame, so they never report contacts.
void TGame::updateObjects() {
    for (TWall& wall : Walls) {
        if (wall.Active) {
            iBodyEnable(wall.Body);
            wall.Update();
        } else {
            iBodyDisable(wall.Body);
        }
    }
    for (TEnemy& enemy : Enemies)
        if (enemy.Active) enemy.Update();
    for (TBonus& bonus : Bonuses)
        if (bonus.Active) bonus.Update();
    for (TEnemyMissile& missile : EnemyMissiles)
        missile.Update();
}

void TGame::runPhase(Ext frameScale, Ext seconds) {
    switch (Phase()) {
    case GamePhase::GameOver:
        gameOverPhase(seconds);
        break;
    case GamePhase::HeroEntering:
        heroEntry(frameScale);
        break;
    case GamePhase::LevelBanner:
        levelBannerPhase(frameScale);
        break;
    case GamePhase::LevelComplete:
        levelCompletePhase(frameScale);
        break;
    case GamePhase::Play:
        normalPlay(frameScale);
        break;
    }
}

// The marker travels up the progress bar from its foot at the level's start to its head at the end.
void TGame::placeProgressShip(Ext share) {
    iMeshLocationSet(ProgressShip, static_cast<float>(14.6L + 1.4L * share),
                     static_cast<float>(101.7L - 10.7L * share), -20);
}

void TGame::normalPlay(Ext frameScale) {
    if (!iSoundPlaying(AmbientSound)) PlayAtEffectsVolume(AmbientSound);
    Hero.Update();
    TimeLeft -= frameScale * kLevelClockPerFrameScale;
    placeProgressShip(TimeLeft / TimeTotal);
    if (TimeLeft >= 0) return;
    // A ship that has just come back, or whose wreck is still falling, holds the clock at its end: the
    // level completes once the ship is back in play, and a falling last ship ends the game instead.
    if (Hero.Invulnerable >= 0 || Hero.Dying)
        TimeLeft = 0.001L;
    else
        startLevelComplete();
}
