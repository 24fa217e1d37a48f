// Level building: Build makes every object and engine resource of the game once, at the first game
// start; Rebuild makes the engine side again for the same objects after an engine restart, so a game
// in progress goes on where it was.
#include <string>

#include "game/game.h"
#include "state/loading_screen.h"
#include "state/shared_state.h"

namespace {

constexpr const char* kSpriteModel = "data\\sprite.x";

// A flat HUD picture in front of the game camera (at z = -20, turned to face it).
struct HudMesh {
    iHandle TGame::*field; // null: an upgrade icon, by index
    int upgrade;           // 1..3 for the upgrade icons
    const char* picture;
    float x, y, sx, sy;
    int32_t priority;
};

constexpr HudMesh kHud[] = {
    {&TGame::HudPanel, 0, "data\\Game panels.png", 9.8f, 96.7f, 7.45f, 14.9f, 2},
    {&TGame::ProgressBase, 0, "data\\LPBBase.png", 14.95f, 96.65f, 0.9685f, 8.145333f, 2},
    {&TGame::ProgressShip, 0, "data\\LPBShip.png", 14.6f, 101.7f, 0.6705f, 0.9685f, 2},
    {&TGame::ShieldIcon, 0, "data\\Shild.png", 16.0f, 84.8f, 0.745f, 1.2665f, 3},
    {&TGame::ManyoIcon, 0, "data\\Manyo.png", 15.7f, 87.5f, 0.540125f, 1.316167f, 3},
    {nullptr, 1, "data\\Upgrade1.png", 14.2f, 84.8f, 1.359625f, 1.291333f, 3},
    {nullptr, 2, "data\\Upgrade2.png", 12.3f, 84.8f, 1.061625f, 1.241667f, 3},
    {nullptr, 3, "data\\Upgrade3.png", 10.5f, 84.25f, 1.2665f, 0.620833f, 3},
};
constexpr float kHudDepth = -20;

// The three landscapes: where their four tiles stand across the screen and how large they are.
struct Landscape {
    float y, z, scale;
};
constexpr Landscape kLandscapes[3] = {{-300, -1200, 2}, {-350, -1000, 0.525f}, {-600, -1600, 2}};
constexpr float kTileX[4] = {2000, 0, -2000, -4000};

constexpr int kShotSoundFirstFile = 3; // shot sound i is "sound\<i + 2>.wav"

// The scenery is drawn before everything else: the ship is drawn translucent-ready without a depth
// test, so anything opaque drawn after it would paint over it, however far behind.
constexpr int32_t kSceneryPriority = -1;

iHandle makePicture(const char* file) {
    const iHandle sprite = iSpriteCreate(kSpriteModel, G.Camera);
    iSpriteTextureSet(sprite, iTextureCreate(file));
    const iVector2 fullScreen{20, 15};
    iSpriteScaleSet(sprite, &fullScreen);
    return sprite;
}

iHandle makeHudMesh(const HudMesh& h) {
    const iHandle mesh = iMeshCreate(kSpriteModel);
    iMeshTextureSet(mesh, iTextureCreate(h.picture));
    iMeshLocationSet(mesh, h.x, h.y, kHudDepth);
    iMeshScaleSet(mesh, h.sx, h.sy, 0);
    iMeshEulerOrientationSet(mesh, 10, 180, 0, "xyz");
    iMeshRenderPrioritySet(mesh, h.priority);
    iMeshRenderModeSet(mesh, 5, 6, 0, -1);
    return mesh;
}

void placeMesh(iHandle mesh, const iVector& at) {
    iMeshLocationSet(mesh, at.x, at.y, at.z);
}

} // namespace

void TGame::makePictures() {
    PauseSprite = makePicture("data\\Pause.png");
    GameOverSprite = makePicture("data\\Game Over.png");
}

void TGame::makeHud() {
    for (const HudMesh& h : kHud) {
        const iHandle mesh = makeHudMesh(h);
        if (h.field)
            this->*h.field = mesh;
        else
            UpgradeIcons[h.upgrade] = mesh;
    }
}

void TGame::placeSceneryAtBuild() {
    for (int i = 1; i <= 4; ++i)
        SpacePos[i] = {500.0f * static_cast<float>(i - 1), 60, -2200};
    for (int set = 1; set <= 3; ++set)
        for (int t = 1; t <= 4; ++t)
            TerrainPos[set][t] = {kTileX[t - 1], kLandscapes[set - 1].y, kLandscapes[set - 1].z};
    if (!Built) return;
    for (int i = 1; i <= 4; ++i)
        placeMesh(SpaceMeshes[i], SpacePos[i]);
    for (int set = 1; set <= 3; ++set)
        for (int t = 1; t <= 4; ++t)
            placeMesh(TerrainMeshes[set][t], TerrainPos[set][t]);
}

// The space backdrop at the positions it holds (its build positions at the first build).
void TGame::makeBackdrop() {
    for (int i = 1; i <= 4; ++i) {
        SpaceMeshes[i] = iMeshCreate("data\\Space.x");
        placeMesh(SpaceMeshes[i], SpacePos[i]);
        iMeshEulerOrientationSet(SpaceMeshes[i], 10, 180, 0, "xyz");
        iMeshRenderPrioritySet(SpaceMeshes[i], kSceneryPriority);
        iMeshShow(SpaceMeshes[i]);
    }
}

// The three landscapes at the positions they hold; ShowGameScene shows the current one.
void TGame::makeLandscape() {
    for (int set = 1; set <= 3; ++set) {
        const std::string model = "data\\Terra#" + std::to_string(set) + ".x";
        const float scale = kLandscapes[set - 1].scale;
        for (int t = 1; t <= 4; ++t) {
            const iHandle tile = iMeshCreate(model.c_str());
            TerrainMeshes[set][t] = tile;
            placeMesh(tile, TerrainPos[set][t]);
            iMeshEulerOrientationSet(tile, 0, 180, 0, "xyz");
            iMeshScaleSet(tile, scale, scale, scale);
            iMeshRenderPrioritySet(tile, kSceneryPriority);
        }
    }
}

void TGame::makeSounds() {
    LevelCompleteSound = iSoundCreate("sound\\11.wav", 0);
    GameOverSound = iSoundCreate("sound\\12.wav", 0);
    AmbientSound = iSoundCreate("sound\\1.wav", 0);
    for (int i = 1; i <= 6; ++i) {
        const std::string file = "sound\\" + std::to_string(i + kShotSoundFirstFile - 1) + ".wav";
        for (iHandle& copy : ShotSounds[i])
            copy = iSoundCreate(file.c_str(), 0);
    }
}

void TGame::Build() {
    StopMusic();
    ShowLoading();
    iRender();

    makePictures();
    makeHud();
    placeSceneryAtBuild();
    makeBackdrop();
    Hero.Init();
    for (TEnemyMissile& missile : EnemyMissiles)
        missile.Init();
    for (int kind = 1; kind <= WallPool::kKinds; ++kind)
        for (int j = 1; j <= WallPool::kPerKind; ++j)
            Walls.At(kind, j).Init(kind);
    for (int kind = 1; kind <= EnemyPool::kKinds; ++kind)
        for (int j = 1; j <= EnemyPool::kPerKind; ++j)
            Enemies.At(kind, j).Init(kind);
    for (int kind = 1; kind <= BonusPool::kKinds; ++kind)
        for (int j = 1; j <= BonusPool::kPerKind; ++j)
            Bonuses.At(kind, j).Init(kind);
    makeLandscape();
    makeSounds();
    Built = true;
}

// The scenery is remade where it had scrolled to, and a game-over picture that was up stays up: after
// a restart the game looks as it did before.
void TGame::Rebuild() {
    StopMusic();
    makePictures();
    if (GameOver) iSpriteShow(GameOverSprite);
    makeHud();
    if (TimeTotal > 0) placeProgressShip(TimeLeft / TimeTotal);
    makeBackdrop();
    Hero.Recreate();
    for (TEnemyMissile& missile : EnemyMissiles)
        missile.Recreate();
    for (TWall& wall : Walls)
        wall.Recreate();
    for (TEnemy& enemy : Enemies)
        enemy.Recreate();
    for (TBonus& bonus : Bonuses)
        bonus.Recreate();
    makeLandscape();
    makeSounds();
    Built = true;
}
