// The game's face toward the menus, the input handlers and the core: every call forwards to the one
// TGame of the shared state. Before CreateGame (or before the first game has built the objects) the
// calls that would touch engine objects do nothing and the counters read as zero.
#include "game/game_link.h"

#include "engine/engine_ext.h"
#include "game/entity_kit.h"
#include "game/game.h"
#include "log/log.h"
#include "platform/platform.h"

#include "state/camera_poses.h"
#include "state/replay.h"
#include "state/shared_state.h"
#include <string>
#include <vector>

namespace {

GameScreenHooks g_hooks;
bool g_refused = false; // a game was asked to start without the rules' files

// Null covers both a missing game and one whose objects are not built yet, so callers need a
// single test before touching engine handles.
TGame* builtGame() {
    return G.Game && G.Game->Built ? G.Game : nullptr;
}

// Play leaves the switch and shares the final return, so a value outside the listed phases also
// reads as "play".
const char* phaseName(GamePhase phase) {
    switch (phase) {
    case GamePhase::GameOver:
        return "over";
    case GamePhase::HeroEntering:
        return "entering";
    case GamePhase::LevelBanner:
        return "banner";
    case GamePhase::LevelComplete:
        return "complete";
    case GamePhase::Play:
        break;
    }
    return "play";
}

template <class Objects> int activeIn(const Objects& objects) {
    int n = 0;
    for (const auto& object : objects)
        n += object.Active ? 1 : 0;
    return n;
}

} // namespace

const GameScreenHooks& GameHooks() {
    return g_hooks;
}
void SetGameScreenHooks(const GameScreenHooks& hooks) {
    g_hooks = hooks;
}

// An existing game is kept, so repeated calls neither leak nor reset it. Only the object is
// allocated here; builtGame stays null until Built is set.
void CreateGame() {
    if (!G.Game) G.Game = new TGame;
}

void GameUpdate() {
    if (TGame* game = builtGame()) game->Update();
}

void PlaceGameAfterRestart() {
    if (!builtGame()) return;
    // The remade bodies take back the closed engine's: where each stood, on or off, and the contacts of
    // the last step, which the next update reads as it would have without the restart.
    if (!iEngineRestoreBodies()) nv::log(nv::Level::Warn, "game", "the bodies after the restart differ");
}

std::string MissingRuleFile() {
    std::vector<std::string> files;
    for (int n = 1; n <= 4; ++n)
        files.push_back(ModelName("Ship#", n, "_.spg").Text);
    for (int n = 1; n <= TGame::WallPool::kKinds; ++n)
        files.push_back(ModelName("Wall", n, "_.spg").Text);
    for (int n = 1; n <= TGame::EnemyPool::kKinds; ++n)
        files.push_back(EnemyCollisionModel(n));
    for (int n = 1; n <= TGame::BonusPool::kKinds; ++n)
        files.push_back(ModelName(TBonus::KindOf(n).Hull, "_.spg").Text);
    for (std::string& f : files) {
        if (iEngineGameFileExists(f.c_str())) continue;
        for (char& c : f)
            c = c == '\\' ? '/' : c;
        return f;
    }
    return "";
}

bool GameRulesPresent() {
    const std::string missing = MissingRuleFile();
    if (!missing.empty())
        nv::log(nv::Level::Error, "game", "the game folder has no %s, which the game's rules need",
                missing.c_str());
    return missing.empty();
}

bool GameRefusedToStart() {
    return g_refused;
}

bool GameIsOver() {
    return G.Game && G.Game->GameOver;
}
int GetScore() {
    return G.Game ? G.Game->GetScore() : 0;
}
int GetLives() {
    return G.Game ? G.Game->GetLives() : 0;
}
int GetLevel() {
    return G.Game ? G.Game->GetLevel() : 0;
}

void SetScore(int score) {
    if (G.Game) G.Game->SetScore(score);
}

void StartNewGame() {
    if (!GameRulesPresent()) {
        g_refused = true;
        iCoreIsRenderingSet(0);
        platform::postQuitMessage(0);
        return;
    }
    replay::GameStarting();
    CreateGame();
    G.Game->StartNewGame();
}

void ResetCounters() {
    if (G.Game) G.Game->ResetCounters();
}

void ShowGameScene() {
    if (TGame* game = builtGame()) game->ShowGameScene();
}

void HideGamePictures() {
    if (TGame* game = builtGame()) game->HideGamePictures();
}

void ShowPausePicture() {
    if (TGame* game = builtGame()) iSpriteShow(game->PauseSprite);
}

void HidePausePicture() {
    if (TGame* game = builtGame()) iSpriteHide(game->PauseSprite);
}

void HideGameOverPicture() {
    if (TGame* game = builtGame()) iSpriteHide(game->GameOverSprite);
}

// Zero lies outside the 1 to 3 that scrollScenery accepts as a landscape.
int GameTerrain() {
    return G.Game ? G.Game->Terrain : 0;
}
bool GameBuilt() {
    return builtGame() != nullptr;
}

void GameRebuild() {
    if (G.Game) G.Game->Rebuild();
}

uint64_t GameStateHash() {
    const TGame* game = builtGame();
    return game ? game->StateHash() : 0;
}

void NoteGameLeavesPlay() {
    replay::GameLeavesPlay();
}

GameSummary SummarizeGame() {
    GameSummary s;
    const TGame* game = G.Game;
    if (!game) return s;
    s.exists = true;
    s.built = game->Built;
    s.score = game->GetScore();
    s.level = game->GetLevel();
    s.lives = game->GetLives();
    s.terrain = game->Terrain;
    if (!game->Built) return s;
    const THero& hero = game->Hero;
    s.phase = phaseName(game->Phase());
    s.heroX = hero.Pos.x;
    s.heroY = hero.Pos.y;
    s.heroZ = hero.Pos.z;
    s.heroAlpha = iEngineMeshAlpha(hero.Parts[SelectedShip()][1]);
    s.upgrade = hero.Upgrade;
    s.heroSpeed = hero.Speed;
    s.heroDying = hero.Dying;
    s.invulnerable = static_cast<double>(hero.Invulnerable);
    s.fireDelay = static_cast<double>(hero.FireDelay);
    s.timeLeft = static_cast<double>(game->TimeLeft);
    s.shieldTimer = static_cast<double>(game->ShieldTimer);
    s.manyoTimer = static_cast<double>(game->ManyoTimer);
    s.gameOverPicture = iEngineSpriteShown(game->GameOverSprite);
    s.pausePicture = iEngineSpriteShown(game->PauseSprite);
    s.walls = game->Walls.ActiveCount();
    s.enemies = game->Enemies.ActiveCount();
    s.bonuses = game->Bonuses.ActiveCount();
    s.heroMissiles = activeIn(hero.Missiles);
    s.enemyMissiles = activeIn(game->EnemyMissiles);
    s.hash = game->StateHash();
    return s;
}
