// One game update in its busiest state, on the headless devices with the generated game folder: every
// pool full (64 walls, 36 enemies, 27 bonuses, 20 hero and 20 enemy missiles), a third of the enemies
// falling with their debris, every jet and trail emitting. The pools are filled again before each
// measured update, with an engine frame in between (outside the measurement) so particles and
// contacts stay as they are in play. The target is a median of at most 0.25 ms per update.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine_ext.h"
#include "game/game.h"
#include "platform/platform.h"
#include "state/random.h"
#include "state/replay.h"
#include "state/shared_state.h"
#include "storage/storage.h"

namespace {

bool openEngine() {
    storage::SetGameFolder(NV_GAME_DIR);
    platform::Options options;
    options.mode = platform::Mode::Headless;
    std::string error;
    if (!platform::init(options, &error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return false;
    }
    EngineConfig config;
    config.headless = true;
    iEngineConfigure(config);
    const CoreSettingsBlock block = {0, 0, 480000 * 32, 0, 0, -1};
    if (!iCoreOpen(nullptr, 0) || !iCoreSettings(block)) return false;
    iSimulationFrqSet(0.013333f);
    G.Camera = iCameraCreate(0, 0, 1, 1);
    const iVector at{0, 100, 0}, target{0, 0, -600};
    iCameraLocationSet(G.Camera, &at);
    iCameraLookAt(G.Camera, &target, 1);
    return true;
}

// Everything in play, at places where nothing leaves during the measured update.
void fillPools(TGame& game) {
    const Ext speed = LevelSpeed(game.GetLevel());
    for (int k = 1; k <= 8; ++k)
        for (int j = 1; j <= 8; ++j)
            game.Walls.At(k, j).Place(-420.0f + 80.0f * static_cast<float>(j),
                                      -160.0f + 45.0f * static_cast<float>(k), speed);
    int n = 0;
    for (TEnemy& enemy : game.Enemies) {
        enemy.Spawn(0);
        enemy.Pos.x = -400.0f + 20.0f * static_cast<float>(n);
        enemy.FireTimer = 100;
        enemy.Dying = n % 3 == 0;
        ++n;
    }
    n = 0;
    for (TBonus& bonus : game.Bonuses) {
        bonus.Place(-400.0f + 25.0f * static_cast<float>(n), -100.0f + 7.0f * static_cast<float>(n), speed);
        ++n;
    }
    n = 0;
    for (TEnemyMissile& missile : game.EnemyMissiles)
        missile.Launch(-300.0f + 30.0f * static_cast<float>(n++), 100);
    n = 0;
    for (THeroMissile& missile : game.Hero.Missiles) {
        missile.Launch(-200.0f + 20.0f * static_cast<float>(n), 60, (n % 3 - 1) * 25);
        ++n;
    }
    game.Hero.Pos = {0, 50, -350};
    game.Hero.Invulnerable = 1000; // hits leave it flying
    game.Hero.Dying = false;
    game.TimeLeft = 100;
    game.WaveTimer = game.EnemyTimer = game.BonusTimer = 100;
}

enum class Measure { Update, RecordedUpdate, StateHash };

uint64_t benchGameHash() {
    return G.Game ? G.Game->StateHash() : 0;
}

// With the recording, every update is preceded by the recording of its frame and followed by its end,
// which takes the state hash every 5 s of frames, as in play; or the state hash alone.
void busiestUpdates(benchmark::State& state, Measure measure) {
    const bool recording = measure == Measure::RecordedUpdate;
    if (!openEngine()) {
        state.SkipWithError("no headless engine");
        return;
    }
    G.SelectedShip = 1;
    G.Difficulty = 0;
    G.FrameScale = 1;
    SetScreenState(ssPlaying);
    SeedRandom(5);
    auto game = std::make_unique<TGame>();
    G.Game = game.get();
    game->Build();
    game->SetLevel(3);
    game->SetLives(3);
    game->Terrain = 1;
    game->LevelBanner.Active = false;
    game->TimeTotal = 100;
    game->Hero.ShowShip();
    replay::SetStateHashSource(&benchGameHash);
    if (recording) replay::GameStarting();
    for (auto _ : state) {
        state.PauseTiming();
        iCoreRunEnd();
        iCoreRunBegin();
        fillPools(*game);
        state.ResumeTiming();
        if (measure == Measure::StateHash) {
            benchmark::DoNotOptimize(game->StateHash());
            continue;
        }
        if (recording) replay::FrameBegins(13'000);
        game->Update();
        if (recording) replay::FrameEnds(true, 0, 0);
    }
    iCoreRunEnd();
    if (recording) replay::FrameEnds(false, 0, 0);
    state.counters["walls"] = game->Walls.ActiveCount();
    state.counters["enemies"] = game->Enemies.ActiveCount();
    G.Game = nullptr;
    iCoreClose();
    platform::shutdown();
}

void BM_GameUpdateBusiest(benchmark::State& state) {
    busiestUpdates(state, Measure::Update);
}

// The same with the game recorded: the recording's cost is the difference.
void BM_GameUpdateBusiestRecorded(benchmark::State& state) {
    busiestUpdates(state, Measure::RecordedUpdate);
}

// One state hash of the busiest game (taken every 5 s of play while a game is recorded or played back).
void BM_GameStateHashBusiest(benchmark::State& state) {
    busiestUpdates(state, Measure::StateHash);
}

} // namespace

BENCHMARK(BM_GameUpdateBusiest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GameUpdateBusiestRecorded)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GameStateHashBusiest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
