// The whole in-game frame on the real devices: one game update and one drawn picture at 800 x 600 under
// SDL (offscreen driver or a display) with Mesa's software OpenGL, in the generated game folder. The
// scene is a busy moment of play at level 6: two walls of every kind with their jets, one enemy of every
// kind with its exhaust (four of them falling in flames), six bonuses, twenty hero shots and ten enemy
// shots in flight, the landscape, the space backdrop and the HUD with its prints. The pools are filled
// again before every frame, outside the measured time, so the picture stays as busy as it starts.
//
// Reported per frame: the update and the picture separately, their sum as wall time, and the CPU time
// of the whole process (Mesa's rasteriser runs threads of its own), so frames per second and frames per
// CPU-second can be read off. The target is at least 77 frames per second on a quiet machine.
// NV_BENCH_SCREENSHOT=<file.png> keeps a picture of the scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine_ext.h"
#include "game/game.h"
#include "platform/platform.h"
#include "state/random.h"
#include "state/shared_state.h"

namespace {

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

platform::Window* openEngine() {
    std::filesystem::current_path(NV_GAME_DIR);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    if (!platform::init({}, &error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return nullptr;
    }
    platform::Window* window = platform::createWindow({0, 0, 806, 606, "NovaVanguard", "Nova Vanguard"});
    if (!window) return nullptr;
    iEngineConfigure({});
    const CoreSettingsBlock block = {0, 0, 480000 * 32, 0, 0, -1};
    if (!iCoreOpen(platform::nativeHandle(window), 0) || !iCoreSettings(block)) return nullptr;
    iSimulationFrqSet(0.013333f);
    G.Camera = iCameraCreate(0, 0, 1, 1);
    const iVector at{0, 100, 0}, target{0, 0, -600};
    iCameraLocationSet(G.Camera, &at);
    iCameraLookAt(G.Camera, &target, 1);
    G.LightDirection = {0, -1, 1};
    G.LightColour = {1, 1, 1, 0.3f};
    iLightDirectionalSet(&G.LightDirection, &G.LightColour);
    G.Font2 = iFontCreate("data\\_fontg\\RedadUVO.wid", G.Camera);
    return window;
}

// A busy moment, spread over the visible field (x -270 .. 240, y -170 .. 220).
void fillBusyScene(TGame& game) {
    const Ext speed = LevelSpeed(game.GetLevel());
    for (int k = 1; k <= 8; ++k)
        for (int j = 1; j <= 8; ++j) {
            TWall& wall = game.Walls.At(k, j);
            wall.Active = false;
            if (j <= 2)
                wall.Place(-330.0f + 75.0f * static_cast<float>(k) + 20.0f * static_cast<float>(j),
                           j == 1 ? -140.0f : 190.0f, speed);
        }
    int n = 0;
    for (TEnemy& enemy : game.Enemies) {
        enemy.Active = false;
        enemy.Dying = false;
        if (enemy.Kind > 0 && (n % 3) == 0) {
            enemy.Spawn(1);
            enemy.Pos.x = -300.0f + 45.0f * static_cast<float>(enemy.Kind);
            enemy.FireTimer = 100;
            enemy.Dying = enemy.Kind % 3 == 0;
        }
        ++n;
    }
    n = 0;
    for (TBonus& bonus : game.Bonuses) {
        bonus.Active = false;
        if (n % 4 == 0 && n < 24)
            bonus.Place(-250.0f + 80.0f * static_cast<float>(n / 4),
                        -60.0f + 20.0f * static_cast<float>(n / 4), speed);
        ++n;
    }
    n = 0;
    for (TEnemyMissile& missile : game.EnemyMissiles) {
        missile.Park();
        if (n < 10)
            missile.Launch(-250.0f + 45.0f * static_cast<float>(n), 80.0f - 15.0f * static_cast<float>(n));
        ++n;
    }
    n = 0;
    for (THeroMissile& missile : game.Hero.Missiles) {
        missile.Launch(-20.0f - 24.0f * static_cast<float>(n / 4), 50.0f + 10.0f * static_cast<float>(n % 4),
                       (n % 3 - 1) * 25);
        ++n;
    }
    game.Hero.Pos = {40, 50, -350};
    game.Hero.Invulnerable = -1;
    game.Hero.Dying = false;
    game.Hero.Upgrade = 3;
    game.TimeLeft = 100;
    game.WaveTimer = game.EnemyTimer = game.BonusTimer = 100;
}

void printHud(const TGame& game) {
    iPrintColorSet(0.85f, 0.55f, 0.22f, 1);
    const iVector2 scale{0.5f, 0.5f};
    const std::string lines[3] = {std::to_string(game.GetScore()),
                                  std::string("x").append(std::to_string(game.GetLives())),
                                  std::to_string(game.GetLevel())};
    const iVector2 at[3] = {{-13.5f, 11.1f}, {-14.2f, 9.3f}, {-15.1f, 7.35f}};
    for (int i = 0; i < 3; ++i)
        iPrint(lines[i].c_str(), &at[i], &scale, 0.1f, G.Font2);
    iPrintColorSet(1, 1, 1, 1);
}

void BM_BusyGameFrame(benchmark::State& state) {
    if (!openEngine()) {
        state.SkipWithError("no OpenGL window (run under Xvfb or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    G.SelectedShip = 1;
    G.Difficulty = 1;
    G.FrameScale = 1;
    SetScreenState(ssPlaying);
    SeedRandom(5);
    auto game = std::make_unique<TGame>();
    G.Game = game.get();
    game->Build();
    game->SetLevel(6);
    game->SetLives(3);
    game->SetScore(48210);
    game->Terrain = 1;
    game->LevelBanner.Active = false;
    game->TimeTotal = 130;
    game->ShowGameScene();
    game->ShieldTimer = game->ManyoTimer = 1000;

    double update = 0, render = 0, cpu = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fillBusyScene(*game);
        state.ResumeTiming();
        const double cpu0 = processSeconds(), t0 = wallSeconds();
        iCoreRunBegin();
        game->Update();
        printHud(*game);
        iCoreRunEnd();
        const double t1 = wallSeconds();
        iRender();
        const double t2 = wallSeconds();
        update += t1 - t0;
        render += t2 - t1;
        cpu += processSeconds() - cpu0;
        ++frames;
    }
    if (const char* shot = std::getenv("NV_BENCH_SCREENSHOT")) iEngineScreenshot(shot);
    const double n = static_cast<double>(frames);
    state.counters["update_ms"] = update / n * 1e3;
    state.counters["render_ms"] = render / n * 1e3;
    state.counters["fps"] = n / (update + render);
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["frames_per_cpu_s"] = n / cpu;
    G.Game = nullptr;
    game.reset();
    iCoreClose();
    platform::shutdown();
}

} // namespace

BENCHMARK(BM_BusyGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
