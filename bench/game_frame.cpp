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
//
// `bench_game_frame --categories [FRAMES]` is the table of where the frame goes instead: the same scene
// drawn whole and with one category left out at a time (space backdrop, landscape, walls, enemies,
// bonuses, the ship, missiles and their glow, other particles, HUD frame, HUD prints, pointer), the
// variants taking turns frame by frame so that a machine whose load changes meanwhile weighs on each
// alike. For each: CPU per picture (the process's CPU clock around the drawing, which waits for the
// rasteriser to finish), and the fragments shaded and the samples that passed the depth test (GL
// queries). What a category costs is the whole picture's figure less the one without it.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_ext.h"
#include "game/game.h"
#include "platform/platform.h"
#include "state/random.h"
#include "state/shared_state.h"
#include "storage/storage.h"

namespace {

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

platform::Window* openEngine() {
    storage::SetGameFolder(NV_GAME_DIR);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NV_SCENE_DETAIL", "full", 0); // a loaded machine must not change what is measured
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

std::unique_ptr<TGame> makeBusyGame() {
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
    // The backdrop's copies where a level starts them (Build leaves them bunched together).
    for (int i = 1; i <= 4; ++i) {
        game->SpacePos[i] = {4010.0f * static_cast<float>(i) - 8020.0f, 60, -2200};
        iMeshLocationSet(game->SpaceMeshes[i], game->SpacePos[i].x, game->SpacePos[i].y, game->SpacePos[i].z);
    }
    game->ShieldTimer = game->ManyoTimer = 1000;
    return game;
}

void closeBusyGame(std::unique_ptr<TGame>& game) {
    G.Game = nullptr;
    game.reset();
    iCoreClose();
    platform::shutdown();
}

void BM_BusyGameFrame(benchmark::State& state) {
    if (!openEngine()) {
        state.SkipWithError("no OpenGL window (run under Xvfb or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    auto game = makeBusyGame();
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
    closeBusyGame(game);
}

// ---- Where the frame goes ----------------------------------------------------------------------------

// What one category of the busy scene is made of: meshes and particle systems the engine draws, the HUD's
// prints (printed by the benchmark itself) or the pointer sprite.
struct Category {
    explicit Category(const char* title = "") : name(title) {}
    const char* name;
    std::vector<iHandle> meshes, particles, sprites;
    bool prints = false;
};

void addEffect(Category& c, const Effect& e) {
    if (e.System) c.particles.push_back(e.System);
}
template <int N> void addParts(Category& c, const Slots<iHandle, N>& parts) {
    for (iHandle part : parts)
        if (part) c.meshes.push_back(part);
}

std::vector<Category> categoriesOf(TGame& game) {
    std::vector<Category> all;
    Category space{"space backdrop"}, land{"landscape"}, walls{"walls"}, enemies{"enemies"},
        bonuses{"bonuses"}, ship{"the ship"}, missiles{"missiles and glow"}, particles{"particles"},
        hudFrame{"HUD frame"}, prints{"HUD prints"}, pointer{"pointer"};
    for (iHandle m : game.SpaceMeshes)
        space.meshes.push_back(m);
    for (const auto& row : game.TerrainMeshes)
        for (iHandle m : row)
            if (m) land.meshes.push_back(m);
    for (TWall& wall : game.Walls)
        addParts(walls, wall.Parts);
    for (TEnemy& enemy : game.Enemies) {
        addParts(enemies, enemy.Parts);
        addEffect(particles, enemy.Exhaust);
        for (const DebrisPiece& d : enemy.Debris)
            addEffect(particles, d.Fx);
    }
    for (TBonus& bonus : game.Bonuses)
        addParts(bonuses, bonus.Parts);
    for (const auto& parts : game.Hero.Parts)
        addParts(ship, parts);
    for (iHandle gun :
         {game.Hero.UpperGun, game.Hero.LowerGun, game.Hero.OuterGuns[1], game.Hero.OuterGuns[2]})
        if (gun) ship.meshes.push_back(gun);
    for (const DebrisPiece& d : game.Hero.Debris)
        addEffect(particles, d.Fx);
    for (const THeroMissile& m : game.Hero.Missiles)
        addEffect(missiles, m.Trail);
    for (const TEnemyMissile& m : game.EnemyMissiles)
        addEffect(missiles, m.Trail);
    for (iHandle m : {game.HudPanel, game.ShieldIcon, game.ManyoIcon, game.ProgressBase, game.ProgressShip})
        if (m) hudFrame.meshes.push_back(m);
    for (iHandle m : game.UpgradeIcons)
        if (m) hudFrame.meshes.push_back(m);
    prints.prints = true;
    pointer.sprites.push_back(G.PointerSprite);
    for (Category* c : {&space, &land, &walls, &enemies, &bonuses, &ship, &missiles, &particles, &hudFrame,
                        &prints, &pointer})
        all.push_back(std::move(*c));
    return all;
}

// Everything at once: what the picture costs before anything is drawn in it (clearing it, handing it to
// the window). Measured apart from the others, since the textures an empty picture leaves unused may be
// let go and the next picture would pay for decoding them again.
Category everything(const std::vector<Category>& all) {
    Category sum{"all of them"};
    for (const Category& c : all) {
        sum.meshes.insert(sum.meshes.end(), c.meshes.begin(), c.meshes.end());
        sum.particles.insert(sum.particles.end(), c.particles.begin(), c.particles.end());
        sum.sprites.insert(sum.sprites.end(), c.sprites.begin(), c.sprites.end());
    }
    sum.prints = true;
    return sum;
}

// Hides what of the category is shown; answers what to show again after the picture.
Category hide(const Category& c) {
    Category shown{c.name};
    for (iHandle m : c.meshes)
        if (iEngineMeshShown(m)) {
            iMeshHide(m);
            shown.meshes.push_back(m);
        }
    for (iHandle p : c.particles)
        if (iEngineParticlesShown(p)) {
            iEngineParticlesShow(p, false);
            shown.particles.push_back(p);
        }
    for (iHandle s : c.sprites)
        if (iEngineSpriteShown(s)) {
            iSpriteHide(s);
            shown.sprites.push_back(s);
        }
    return shown;
}

void showAgain(const Category& shown) {
    for (iHandle m : shown.meshes)
        iMeshShow(m);
    for (iHandle p : shown.particles)
        iEngineParticlesShow(p, true);
    for (iHandle s : shown.sprites)
        iSpriteShow(s);
}

struct Tally {
    double cpu = 0, own = 0; // the whole process's CPU, and the drawing thread's
    double shaded = 0, passed = 0;
    int frames = 0;
};

int categoryTable(int frames) {
    if (!openEngine()) {
        std::fprintf(stderr, "bench: no OpenGL window (run under Xvfb or SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    auto game = makeBusyGame();
    // The pointer as in play: the arrow sprite over the picture.
    G.PointerSprite = iSpriteCreate("data\\sprite.x", G.Camera);
    iSpriteTextureSwap(G.PointerSprite, iTextureCreate("data\\cursor.png"));
    const iVector2 pointerAt{4, -2};
    iSpriteLocationSet(G.PointerSprite, &pointerAt);
    iSpriteShow(G.PointerSprite);
    std::vector<Category> categories = categoriesOf(*game);
    categories.push_back(everything(categories));
    const bool statistics = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    GLuint queries[2] = {0, 0};
    glGenQueries(2, queries);
    // Variant 0 is the whole picture, variant k leaves out category k - 1.
    const size_t variants = categories.size() + 1;
    std::vector<Tally> tally(variants);
    const int warmUp = int(variants - 1) * 3;
    const int turns = warmUp + frames * int(variants - 1);
    for (int f = 0; f < turns + 3 + frames; ++f) {
        const size_t v = f < turns ? size_t(f) % (variants - 1) : variants - 1;
        fillBusyScene(*game);
        iCoreRunBegin();
        game->Update();
        if (v == 0 || !categories[v - 1].prints) printHud(*game);
        iCoreRunEnd();
        const Category shown = v == 0 ? Category() : hide(categories[v - 1]);
        glFinish();
        if (statistics) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[0]);
        glBeginQuery(GL_SAMPLES_PASSED, queries[1]);
        const double cpu0 = processSeconds(), own0 = threadSeconds();
        iRender();
        glFinish();
        const double cpu = processSeconds() - cpu0, own = threadSeconds() - own0;
        if (statistics) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        glEndQuery(GL_SAMPLES_PASSED);
        showAgain(shown);
        GLuint64 shaded = 0, passed = 0;
        if (statistics) glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &shaded);
        glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &passed);
        if (f < warmUp || (f >= turns && f < turns + 3)) continue; // the first empty ones let textures go
        tally[v].cpu += cpu;
        tally[v].own += own;
        tally[v].shaded += double(shaded);
        tally[v].passed += double(passed);
        ++tally[v].frames;
    }
    if (const char* shot = std::getenv("NV_BENCH_SCREENSHOT")) iEngineScreenshot(shot);
    glDeleteQueries(2, queries);
    const auto perFrame = [&](size_t v, double Tally::*field) { return tally[v].*field / tally[v].frames; };
    std::printf("busy level frame at 800 x 600, %d pictures of each variant, taking turns\n", frames);
    std::printf("%-20s %12s %12s %14s %14s %12s %12s\n", "left out", "CPU ms", "drawing ms", "shaded px",
                "passed px", "saves ms", "saves px");
    for (size_t v = 0; v < variants; ++v) {
        const double cpu = perFrame(v, &Tally::cpu) * 1e3;
        const double shaded = perFrame(v, &Tally::shaded), passed = perFrame(v, &Tally::passed);
        std::printf("%-20s %12.2f %12.2f %14.0f %14.0f %12.2f %12.0f\n",
                    v == 0 ? "(nothing)" : categories[v - 1].name, cpu, perFrame(v, &Tally::own) * 1e3,
                    statistics ? shaded : -1.0, passed, perFrame(0, &Tally::cpu) * 1e3 - cpu,
                    statistics ? perFrame(0, &Tally::shaded) - shaded : perFrame(0, &Tally::passed) - passed);
    }
    closeBusyGame(game);
    return 0;
}

} // namespace

BENCHMARK(BM_BusyGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--categories") == 0)
        return categoryTable(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 60);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
