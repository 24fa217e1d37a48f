// Spawning: which wave layouts and enemy kinds each level offers, the timers' formulas, and the layouts
// the wave table puts into play (drawn many times with a seeded generator).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "game/game.h"
#include "state/random.h"
#include "state/shared_state.h"

namespace {

// Gathers the distinct results of many draws. Comparing the set with a full range checks both
// sides at once: no value outside the range came up, and none inside it was missed. The caller
// seeds the generator, so the outcome repeats.
template <class Draw> std::set<int> drawn(Draw draw, int times = 4000) {
    std::set<int> seen;
    for (int i = 0; i < times; ++i)
        seen.insert(draw());
    return seen;
}

// Both ends are included, so range(7, 8) holds 7 and 8; a last below first gives an empty set.
std::set<int> range(int first, int last) {
    std::set<int> r;
    for (int i = first; i <= last; ++i)
        r.insert(i);
    return r;
}

} // namespace

TEST(Spawning, WavePatternsAndEnemyKindsByLevel) {
    SeedRandom(7);
    struct Case {
        int level, lastPattern, lastKind;
    };
    // Kinds open three at a time up to 12 at level 4, and patterns stop at 14 from level 3. Level
    // 12 checks that both limits hold later on.
    for (const Case c : {Case{1, 8, 3}, Case{2, 10, 6}, Case{3, 14, 9}, Case{4, 14, 12}, Case{12, 14, 12}}) {
        EXPECT_EQ(drawn([&] { return DrawWavePattern(c.level); }), range(7, c.lastPattern)) << c.level;
        EXPECT_EQ(drawn([&] { return DrawEnemyKind(c.level); }), range(1, c.lastKind)) << c.level;
    }
}

TEST(Spawning, TimerFormulas) {
    SeedRandom(3);
    // Level 1, the simple layouts: 8.0 to 10.9 s; level 2 multiplies the same draws by 0.58.
    std::set<long> level1, level2, big;
    for (int i = 0; i < 3000; ++i) {
        // Rounding to whole hundredths makes the long double results comparable as set members. 7
        // + i % 2 alternates the two simple layouts, and 9 + i % 6 below goes through the big ones
        // from 9 to 14.
        level1.insert(std::lround(static_cast<double>(DrawWaveInterval(7 + i % 2, 1)) * 100));
        level2.insert(std::lround(static_cast<double>(DrawWaveInterval(8, 2)) / 0.58 * 100));
        big.insert(std::lround(static_cast<double>(DrawWaveInterval(9 + i % 6, 1)) * 100));
    }
    EXPECT_EQ(*level1.begin(), 800);
    EXPECT_EQ(*level1.rbegin(), 1090);
    // Tenths from 8.0 to 10.9 make 30 values, so this size means that each of them was drawn and
    // nothing fell between them.
    EXPECT_EQ(level1.size(), 30u) << "tenths of a second";
    EXPECT_EQ(*level2.begin(), 800);
    EXPECT_EQ(*level2.rbegin(), 1090);
    EXPECT_EQ(*big.begin(), 2000);
    EXPECT_EQ(*big.rbegin(), 2290);

    EXPECT_NEAR(static_cast<double>(EnemyInterval(1, 1)), 1.125, 1e-12);
    EXPECT_NEAR(static_cast<double>(EnemyInterval(2, 9)), 0.25, 1e-12);
    EXPECT_NEAR(static_cast<double>(EnemyInterval(0, 3)), 1.5, 1e-12);

    std::set<long> bonus;
    for (int i = 0; i < 3000; ++i)
        bonus.insert(std::lround(static_cast<double>(DrawBonusInterval()) * 10));
    EXPECT_EQ(*bonus.begin(), 70) << "7.0 s";
    EXPECT_EQ(*bonus.rbegin(), 99) << "9.9 s";
    EXPECT_EQ(bonus.size(), 30u);
}

// ---- What a wave puts into play ---------------------------------------------------------------------------

namespace {

struct Placed {
    bool wall;
    int kind;
    int x, y;
    // The order is by wall flag, kind, x and then y; false sorts before true, so bonuses come
    // ahead of walls. Sorting both sides this way lets layouts be compared without regard to pool
    // order.
    bool operator<(const Placed& o) const {
        return std::tie(wall, kind, x, y) < std::tie(o.wall, o.kind, o.x, o.y);
    }
    // Equality is derived from the ordering, so a field added to operator< counts here as well;
    // the vector comparisons in the tests rely on it.
    bool operator==(const Placed& o) const { return !(*this < o) && !(o < *this); }
};

class WaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<TGame>();
        G.Game = game_.get();
        G.FrameScale = 0;
        for (int k = 1; k <= TGame::WallPool::kKinds; ++k)
            for (int j = 1; j <= TGame::WallPool::kPerKind; ++j)
                game_->Walls.At(k, j).Kind = k;
        for (int k = 1; k <= TGame::BonusPool::kKinds; ++k)
            for (int j = 1; j <= TGame::BonusPool::kPerKind; ++j)
                game_->Bonuses.At(k, j).Kind = k;
        // The game-over phase keeps the hero still; only the spawners and the pools run.
        game_->GameOver = true;
        game_->GameOverCountdown = 1e9L;
    }
    void TearDown() override { G.Game = nullptr; }

    // One wave at the level from the given seed: the pattern drawn and what came into play, at the
    // places the spawner put them (at a frame scale of 0 nothing moves on in the same frame).
    std::pair<int, std::vector<Placed>> wave(int level, uint32_t seed) {
        // One test plays many waves on the same game, so what the last wave left in play is parked
        // first; otherwise it would be counted again and use up free instances.
        for (TWall& w : game_->Walls)
            w.Active = false;
        for (TBonus& b : game_->Bonuses)
            b.Active = false;
        game_->SetLevel(level);
        // A timer already below zero brings the wave in the next update, while the other two are
        // kept far from running out.
        game_->WaveTimer = -1;
        game_->EnemyTimer = game_->BonusTimer = 1e9L;
        SeedRandom(seed);
        const int pattern = DrawWavePattern(level);
        // Seeding twice makes Update repeat the draw just made, so the pattern returned is the one
        // it places. This holds as long as the pattern is the first random draw in Update.
        SeedRandom(seed);
        game_->Update();
        std::vector<Placed> placed;
        for (const TWall& w : game_->Walls)
            if (w.Active)
                placed.push_back({true, w.Kind, int(std::lround(w.Pos.x)), int(std::lround(w.Pos.y))});
        for (const TBonus& b : game_->Bonuses)
            if (b.Active)
                placed.push_back({false, b.Kind, int(std::lround(b.Pos.x)), int(std::lround(b.Pos.y))});
        std::sort(placed.begin(), placed.end());
        return {pattern, placed};
    }

    std::unique_ptr<TGame> game_;
};

std::vector<Placed> sorted(std::vector<Placed> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST_F(WaveTest, FixedLayouts) {
    const std::map<int, std::vector<Placed>> fixed = {
        {11, {{true, 5, -350, -110}, {true, 5, -400, 120}, {true, 5, -550, -100}, {true, 5, -650, 100}}},
        {12, {{true, 4, -350, -110}, {true, 4, -400, 120}, {true, 4, -550, -90}, {true, 4, -650, 100}}},
        {13, {{true, 2, -350, -110}, {true, 1, -350, 140}, {true, 3, -500, -50}, {true, 3, -500, 50}}},
    };
    std::set<int> checked;
    // Seeds are tried until all three fixed patterns have appeared; the size check after the loop
    // fails if one never did.
    for (uint32_t seed = 1; seed < 400 && checked.size() < fixed.size(); ++seed) {
        auto [pattern, placed] = wave(3, seed);
        auto it = fixed.find(pattern);
        if (it == fixed.end()) continue;
        // The table is written in layout order, not sort order: pattern 13 lists kinds 2, 1, 3, 3,
        // which sort to 1, 2, 3, 3.
        EXPECT_EQ(placed, sorted(it->second)) << "pattern " << pattern;
        checked.insert(pattern);
    }
    EXPECT_EQ(checked.size(), fixed.size());
}

TEST_F(WaveTest, DrawnLayoutsStayInTheirRanges) {
    std::set<int> patterns, bonusKinds;
    for (uint32_t seed = 1; seed < 1500; ++seed) {
        auto [pattern, placed] = wave(3, seed);
        patterns.insert(pattern);
        std::vector<Placed> walls, bonuses;
        for (const Placed& p : placed)
            (p.wall ? walls : bonuses).push_back(p);
        for (const Placed& b : bonuses)
            bonusKinds.insert(b.kind);
        switch (pattern) {
        case 7:
            ASSERT_EQ(walls.size(), 1u);
            EXPECT_TRUE(bonuses.empty());
            EXPECT_EQ(walls[0].x, -500);
            EXPECT_GE(walls[0].y, -49);
            EXPECT_LE(walls[0].y, 149);
            EXPECT_GE(walls[0].kind, 1);
            EXPECT_LE(walls[0].kind, 6);
            break;
        case 8:
            ASSERT_EQ(walls.size(), 2u);
            EXPECT_EQ(walls[0].x + walls[1].x, -1000);
            EXPECT_EQ(std::set<int>({walls[0].y, walls[1].y}), std::set<int>({-100, 100}));
            break;
        case 9:
            ASSERT_EQ(walls.size(), 4u);
            ASSERT_EQ(bonuses.size(), 1u);
            EXPECT_EQ(bonuses[0].x, -600);
            EXPECT_EQ(bonuses[0].y, -100);
            break;
        case 10: {
            ASSERT_EQ(walls.size(), 3u);
            ASSERT_EQ(bonuses.size(), 1u);
            const int b = bonuses[0].y; // the shared draw
            EXPECT_GE(b, 0);
            EXPECT_LT(b, 60);
            EXPECT_EQ(bonuses[0].x, -460);
            EXPECT_EQ(sorted(walls),
                      sorted({{true, 7, -500, b - 90}, {true, 4, -550, b}, {true, 7, -500, b + 120}}));
            break;
        }
        case 14:
            ASSERT_EQ(walls.size(), 3u);
            for (const Placed& w : walls) {
                if (w.y == 40)
                    EXPECT_TRUE(w.kind == 7 || w.kind == 8);
                else
                    EXPECT_TRUE(w.kind == 4 || w.kind == 6) << w.kind;
            }
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(patterns, range(7, 14));
    EXPECT_EQ(bonusKinds, range(1, game_kinds::kBonusKindCount)) << "a wave's bonus may be of any kind";
}

// The free-flying bonus is of any kind, from the left-hand entry.
TEST_F(WaveTest, FreeBonusesComeOfEveryKind) {
    std::set<int> kinds;
    for (uint32_t seed = 1; seed < 300; ++seed) {
        for (TBonus& b : game_->Bonuses)
            b.Active = false;
        game_->SetLevel(1);
        game_->BonusTimer = -1;
        game_->WaveTimer = game_->EnemyTimer = 1e9L;
        SeedRandom(seed);
        game_->Update();
        for (const TBonus& b : game_->Bonuses)
            if (b.Active) {
                kinds.insert(b.Kind);
                EXPECT_EQ(std::lround(b.Pos.x), -500);
            }
    }
    EXPECT_EQ(kinds, range(1, game_kinds::kBonusKindCount));
}

TEST_F(WaveTest, FullKindPlacesTheRestOfTheWave) {
    // Every kind-3 wall in play: pattern 13 brings only its walls of kinds 1 and 2, and the timer restarts.
    for (uint32_t seed = 1; seed < 400; ++seed) {
        SeedRandom(seed);
        if (DrawWavePattern(3) != 13) continue;
        // This first run on empty pools confirms that the seed brings four walls, two of which
        // will be missing once kind 3 is full.
        auto [pattern, all] = wave(3, seed);
        ASSERT_EQ(all.size(), 4u);
        for (TWall& w : game_->Walls)
            w.Active = false;
        for (int j = 1; j <= 8; ++j)
            game_->Walls.At(3, j).Active = true; // kind 3 is full
        game_->WaveTimer = -1;
        // Update is called directly, since wave() would park the kind-3 walls just put in play.
        // The same seed brings pattern 13 again.
        SeedRandom(seed);
        game_->Update();
        EXPECT_EQ(game_->Walls.ActiveCount(), 8 + 2) << "the two walls of kinds 1 and 2 still come";
        EXPECT_GT(game_->WaveTimer, 0);
        return;
    }
    FAIL() << "no seed drew pattern 13";
}
