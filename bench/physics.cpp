// One physics step in the busiest moment of a level: every pooled body and pair of the game exists, most
// of the pool is parked, and a realistic mix is in play around the ship plane.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/physics/physics.h"

namespace {

using Vec = std::array<float, 3>;
constexpr std::array<float, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr Vec kParked{2000, 50, -150};
constexpr Vec kParkedEnemy{2000, 300, -200};

// Points spread over an ellipsoid's surface, so that nearly all of them are corners of the hull.
eng::Hull blob(std::mt19937& rng, Vec centre, Vec halfSize, int points) {
    std::normal_distribution<float> n(0, 1);
    eng::Hull hull;
    for (int i = 0; i < points; ++i) {
        Vec d{n(rng), n(rng), n(rng)};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1e-6f;
        hull.push_back({centre[0] + halfSize[0] * d[0] / len, centre[1] + halfSize[1] * d[1] / len,
                        centre[2] + halfSize[2] * d[2] / len});
    }
    return hull;
}

// A model of `hulls` pieces laid side by side along x, `size` units long in all.
std::vector<eng::Hull> model(std::mt19937& rng, int hulls, float size, float depth) {
    std::uniform_int_distribution<int> points(20, 60);
    std::vector<eng::Hull> out;
    const float piece = size / float(hulls);
    for (int h = 0; h < hulls; ++h) {
        const float x = -size / 2 + piece * (float(h) + 0.5f);
        out.push_back(blob(rng, {x, 0, 0}, {piece / 2, size / 3, depth}, points(rng)));
    }
    return out;
}

class Level {
public:
    Level() {
        std::mt19937 rng(1234);
        for (int i = 0; i < 4; ++i)
            ships_.push_back(world_.addHullBody(model(rng, 2, 40, 15)));
        for (int i = 0; i < 20; ++i) {
            heroHit_.push_back(world_.addSphereBody(8));
            heroWall_.push_back(world_.addSphereBody(8));
            enemyMissiles_.push_back(world_.addSphereBody(15));
        }
        for (int i = 0; i < 64; ++i) {
            walls_.push_back(world_.addHullBody(model(rng, 1 + (i / 8) % 4, 100 + float(i / 8) * 28, 40)));
            for (uint32_t ship : ships_)
                watch(ship, walls_.back());
            for (uint32_t m : heroWall_)
                watch(m, walls_.back());
            for (uint32_t m : enemyMissiles_)
                watch(m, walls_.back());
        }
        for (int i = 0; i < 36; ++i) {
            enemies_.push_back(world_.addHullBody(model(rng, 1 + i % 3, 40 + float(i % 12) * 2, 15)));
            for (uint32_t m : heroHit_)
                watch(m, enemies_.back());
        }
        for (int i = 0; i < 27; ++i) {
            bonuses_.push_back(world_.addHullBody(model(rng, 1, 20, 10)));
            for (uint32_t ship : ships_)
                watch(ship, bonuses_.back());
        }
        for (uint32_t m : enemyMissiles_)
            for (uint32_t ship : ships_)
                watch(m, ship);
        placeEverything();
    }

    // What the game does each frame: move what is in play, then step.
    void frame() {
        for (size_t i = 0; i < kActiveWalls; ++i)
            move(walls_[i], wallPos_[i], 3, -500, 350);
        for (size_t i = 0; i < kActiveHeroMissiles; ++i) {
            move(heroHit_[i], missilePos_[i], -5, 300, -500);
            place(heroWall_[i], {missilePos_[i][0], missilePos_[i][1], -350});
        }
        for (size_t i = 0; i < kActiveEnemyMissiles; ++i)
            move(enemyMissiles_[i], enemyMissilePos_[i], 5, -500, 500);
        world_.step();
    }

    eng::PhysicsWorld& world() { return world_; }

private:
    static constexpr size_t kActiveWalls = 8, kActiveEnemies = 6, kActiveBonuses = 3;
    static constexpr size_t kActiveHeroMissiles = 12, kActiveEnemyMissiles = 8;

    void watch(uint32_t a, uint32_t b) { world_.setPairFeedback(world_.addPair(a, b), true); }
    void place(uint32_t body, Vec at, bool enabled = true) {
        world_.setPose(body, at, kIdentity);
        world_.setEnabled(body, enabled);
    }
    // Moves along x and wraps from `to` back to `from`, so the scene stays as busy from frame to frame.
    void move(uint32_t body, Vec& pos, float dx, float from, float to) {
        pos[0] += dx;
        if ((dx > 0 && pos[0] > to) || (dx < 0 && pos[0] < to)) pos[0] = from;
        world_.setPose(body, pos, kIdentity);
    }

    void placeEverything() {
        // Parked pools: walls, bonuses, the other ships and idle enemy missiles are disabled at one spot;
        // parked enemies stay enabled, all at the same place; idle hero missiles keep their wall body
        // enabled where they left the screen.
        for (size_t i = 0; i < walls_.size(); ++i) {
            const bool active = i < kActiveWalls;
            wallPos_.push_back({-450 + 100 * float(i), active ? float(i % 2) * 120 : 50, -350});
            place(walls_[i], active ? wallPos_[i] : kParked, active);
        }
        for (size_t i = 0; i < enemies_.size(); ++i)
            place(enemies_[i], i < kActiveEnemies ? Vec{-400 + 120 * float(i), 150, -200} : kParkedEnemy);
        for (size_t i = 0; i < bonuses_.size(); ++i)
            place(bonuses_[i], i < kActiveBonuses ? Vec{-300 + 150 * float(i), 60, -350} : kParked,
                  i < kActiveBonuses);
        for (size_t i = 0; i < ships_.size(); ++i)
            place(ships_[i], {10 * float(i != 0), 50, -350}, i == 0);
        for (size_t i = 0; i < heroHit_.size(); ++i) {
            const bool active = i < kActiveHeroMissiles;
            missilePos_.push_back({active ? -40 * float(i) : -510, 50 + 10 * float(i % 3), -200});
            place(heroHit_[i], missilePos_[i], active);
            place(heroWall_[i], {missilePos_[i][0], missilePos_[i][1], -350});
        }
        for (size_t i = 0; i < enemyMissiles_.size(); ++i) {
            const bool active = i < kActiveEnemyMissiles;
            enemyMissilePos_.push_back({-400 + 100 * float(i), 150, -350});
            place(enemyMissiles_[i], active ? enemyMissilePos_[i] : kParked, active);
        }
    }

    eng::PhysicsWorld world_;
    std::vector<uint32_t> ships_, heroHit_, heroWall_, enemyMissiles_, walls_, enemies_, bonuses_;
    std::vector<Vec> wallPos_, missilePos_, enemyMissilePos_;
};

void BM_PhysicsStepBusyLevel(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 50; ++i)
        level.frame(); // every pair that will overlap has met once
    for (auto _ : state)
        level.frame();
    state.counters["bodies"] = double(level.world().bodyCount());
    state.counters["pairs"] = double(level.world().pairCount());
    size_t touching = 0;
    for (uint32_t p = 1; p <= level.world().pairCount(); ++p)
        touching += level.world().touched(p);
    state.counters["touching"] = double(touching);
}
BENCHMARK(BM_PhysicsStepBusyLevel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
