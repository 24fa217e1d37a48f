// Enemies: spawning, the four movement patterns, firing, hits and scoring, the fall, and hulls that
// match what is drawn.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/engine_ext.h"
#include "entity_world.h"
#include "state/random.h"
#include "storage/storage.h"
#include "temp_folder.h"

namespace entitytest {
namespace {

// Drives enemies one frame at a time through a game world and compares their fields, the missile
// pools, the score and the started sounds with worked-out values. Hit tests share an order: put an
// enemy, launch a shot over it, run a bare frame so that the contact is found, then run a frame
// with the enemy's update, which acts on that contact. G.FrameScale is shared state: at 0 nothing
// moves, so a contact lasts from frame to frame, and at 1 the enemies fly and fall. Tests often
// overwrite fields after spawning, because a spawn draws some of them at random.
class Enemy : public EntityWorld {
protected:
    // Updates just this one enemy inside the frame, so other entities stay still unless a test
    // updates them itself.
    void enemyFrame(TEnemy& enemy) {
        frame([&] { enemy.Update(); });
    }
    int flyingEnemyMissiles() {
        int n = 0;
        for (const TEnemyMissile& m : game().EnemyMissiles)
            n += m.Active ? 1 : 0;
        return n;
    }
};

TEST_F(Enemy, SpawnPlacesTheEnemyWithItsHitPointsAndPattern) {
    open();
    for (int difficulty = 0; difficulty <= 2; ++difficulty) {
        for (int kind = 1; kind <= game_kinds::kEnemyKindCount; ++kind) {
            TEnemy& enemy = game().Enemies.At(kind, 1);
            enemy.Dying = true;
            enemy.FireTimer = 0.7L;
            enemy.Spawn(difficulty);
            EXPECT_TRUE(enemy.Active);
            EXPECT_FALSE(enemy.Dying);
            EXPECT_EQ(enemy.HitPoints, kind + difficulty);
            EXPECT_EQ(enemy.FireTimer, 0.7L); // runs on from the level start
            EXPECT_FLOAT_EQ(enemy.Pos.x, -500);
            EXPECT_FLOAT_EQ(enemy.Pos.z, -200);
            ASSERT_GE(enemy.Pattern, 1);
            ASSERT_LE(enemy.Pattern, 4);
            switch (enemy.Pattern) {
            case 1:
                EXPECT_GE(enemy.Pos.y, 121);
                EXPECT_LE(enemy.Pos.y, 179);
                break;
            case 2:
                EXPECT_EQ(enemy.BobCount, 1);
                EXPECT_FLOAT_EQ(enemy.Pos.y, 100);
                break;
            case 3:
                EXPECT_GE(enemy.BobCount, 1);
                EXPECT_LE(enemy.BobCount, 3);
                EXPECT_FLOAT_EQ(enemy.Pos.y, 100);
                break;
            case 4:
                EXPECT_EQ(enemy.BobCount, 1);
                EXPECT_FLOAT_EQ(enemy.Pos.y, -50);
                break;
            }
            if (enemy.Pattern != 1) {
                EXPECT_TRUE(enemy.Rising);
            }
        }
    }
}

// The first fields are the state an enemy is put in, frames is the most updates it gets, and the
// rest is the state expected afterwards.
struct PatternCase {
    int pattern;
    iVector from;
    bool rising;
    int bobs;
    int frames;
    iVector to;
    bool active;
    int bobsAfter;
};

TEST_F(Enemy, MovementPatterns) {
    open();
    // A frame moves an enemy 2 across and 0.5 up or down. In the second row of pattern 2, x goes
    // from -51 to -49 in the first frame and halts, while y already climbs in that frame: 80 + 3 *
    // 0.5 = 81.5. In pattern 3 only the turn at the bottom uses up a swing: the turn above 150
    // leaves BobCount at 2, the one below -50 takes it from 1 to 0, and at 0 the enemy flies on.
    const PatternCase cases[] = {
        // across and down; gone past x = 400
        {1, {-500, 150, -200}, false, 0, 2, {-496, 149, -200}, true, 0},
        {1, {399, 10, -200}, false, 0, 1, {401, 9.5f, -200}, false, 0},
        // sinks flying in, halts at -50, climbs back to 100, flies on and never leaves
        {2, {-500, 100, -200}, true, 1, 10, {-480, 95, -200}, true, 1},
        {2, {-51, 80, -200}, true, 1, 3, {-49, 81.5f, -200}, true, 1},
        {2, {-49, 99.5f, -200}, true, 1, 2, {-47, 100, -200}, true, 1},
        {2, {450, 100, -200}, true, 1, 10, {470, 100, -200}, true, 1},
        // halts at x = 0 and swings BobCount times between -50 and 150
        {3, {-10, 100, -200}, true, 2, 5, {0, 100, -200}, true, 2},
        {3, {1, 149.8f, -200}, true, 2, 2, {1, 149.8f, -200}, true, 2}, // up to 150.3, turns, down again
        {3, {1, -49.8f, -200}, false, 1, 1, {1, -50.3f, -200}, true, 0},
        {3, {1, 0, -200}, true, 0, 3, {7, 0, -200}, true, 0},
        {3, {450, 0, -200}, true, 0, 1, {452, 0, -200}, true, 0},
        // across and up; gone past x = 400
        {4, {-500, -50, -200}, true, 1, 4, {-492, -48, -200}, true, 1},
        {4, {400, 0, -200}, true, 1, 1, {402, 0.5f, -200}, false, 1},
    };
    for (const PatternCase& c : cases) {
        TEnemy& enemy = game().Enemies.At(1, 1);
        // Spawn has to come first, since it sets position, pattern, Rising and BobCount itself and
        // would undo the values of the case.
        enemy.Spawn(0);
        // Far longer than the few frames of a case, so no shot is fired while the path is checked.
        enemy.FireTimer = 1000;
        enemy.Pattern = c.pattern;
        enemy.Pos = c.from;
        enemy.Rising = c.rising;
        enemy.BobCount = c.bobs;
        for (int f = 0; f < c.frames && enemy.Active; ++f)
            enemyFrame(enemy);
        const std::string where = "pattern " + std::to_string(c.pattern) + " from " +
                                  std::to_string(c.from.x) + ", " + std::to_string(c.from.y);
        EXPECT_NEAR(enemy.Pos.x, c.to.x, 1e-3) << where;
        EXPECT_NEAR(enemy.Pos.y, c.to.y, 1e-3) << where;
        EXPECT_EQ(enemy.Active, c.active) << where;
        EXPECT_EQ(enemy.BobCount, c.bobsAfter) << where;
    }
}

TEST_F(Enemy, FireTimerRangeByDifficulty) {
    struct Case {
        int difficulty;
        Ext longest;
    };
    // The longest wait is 1.5 + 4.99 / (difficulty + 1): 6.49, then 1.5 + 2.495 = 3.995, then
    // about 3.163.
    for (const Case c : {Case{0, 6.49L}, Case{1, 3.995L}, Case{2, 1.5L + 4.99L / 3}}) {
        // With a tolerance of 1e-9 both ends of the range must really turn up among the 20000
        // draws; the fixed seed makes each run draw the same values.
        SeedRandom(7);
        Ext lo = 100, hi = 0;
        for (int i = 0; i < 20000; ++i) {
            const Ext t = DrawEnemyFireTimer(c.difficulty);
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        EXPECT_NEAR(double(lo), 1.5, 1e-9) << "difficulty " << c.difficulty;
        EXPECT_NEAR(double(hi), double(c.longest), 1e-9) << "difficulty " << c.difficulty;
    }
}

TEST_F(Enemy, FiringLaunchesTheFirstFreeMissileWhereTheEnemyIs) {
    open();
    G.Difficulty = 1;
    TEnemy& enemy = putEnemy(2, -300, 120);
    // Less than the 0.013 s of one frame, so the timer runs out in the next update.
    enemy.FireTimer = 0.01L;
    // Occupies the first missile, so the enemy's shot has to take the second.
    game().EnemyMissiles[1].Launch(0, 0);
    enemyFrame(enemy); // moves after firing: the shot starts where the enemy was
    EXPECT_TRUE(game().EnemyMissiles[2].Active);
    EXPECT_FLOAT_EQ(game().EnemyMissiles[2].Pos.x, -300);
    EXPECT_FLOAT_EQ(game().EnemyMissiles[2].Pos.y, 120);
    // The shot starts at the ship's depth of -350, not at the enemy's own -200.
    EXPECT_FLOAT_EQ(game().EnemyMissiles[2].Pos.z, -350);
    EXPECT_EQ(flyingEnemyMissiles(), 2);
    // The timer has been drawn again, within the limits for the difficulty of 1 set above.
    EXPECT_GE(enemy.FireTimer, 1.5L);
    EXPECT_LE(enemy.FireTimer, 3.995L);

    // With all twenty in flight a shot is only heard, and the timer restarts.
    for (TEnemyMissile& m : game().EnemyMissiles)
        m.Launch(0, 0);
    enemy.FireTimer = 0.001L;
    enemyFrame(enemy);
    EXPECT_EQ(flyingEnemyMissiles(), 20);
    EXPECT_GE(enemy.FireTimer, 1.5L);
    const auto sounds = iEngineSoundsStarted();
    // Accepts any of the six shot sounds, 3 to 8. A name such as "sound\3.wav" has 11 characters
    // with the digit at index 6; a two-digit number would make it 12.
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const std::string& s) {
        return s.size() == 11 && s.rfind("sound\\", 0) == 0 && s[6] >= '3' && s[6] <= '8';
    }));
}

TEST_F(Enemy, ShotDownScoresTenPerKind) {
    open();
    G.FrameScale = 0; // nothing moves: only the contacts count
    struct Case {
        int kind, difficulty, hits;
    };
    for (const Case c : {Case{1, 0, 1}, Case{3, 1, 4}, Case{12, 2, 14}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " difficulty " << c.difficulty);
        game().SetScore(0);
        TEnemy& enemy = putEnemy(c.kind, 0, 100, c.difficulty);
        THeroMissile& shot = launchSeenAt(0, 100);
        frame();
        // The shot stays on the enemy and takes one hit point per frame. For kind 12 at difficulty
        // 2, thirteen frames leave 13 down to 1 points and no score; the fourteenth, after the
        // loop, brings it down for 120.
        for (int h = 1; h < c.hits; ++h) {
            enemyFrame(enemy);
            ASSERT_FALSE(enemy.Dying) << "after hit " << h;
            EXPECT_EQ(enemy.HitPoints, c.hits - h);
            EXPECT_TRUE(shot.Active); // a shot that finds hit points left flies on
        }
        EXPECT_EQ(game().GetScore(), 0);
        enemyFrame(enemy);
        EXPECT_TRUE(enemy.Dying);
        EXPECT_FALSE(shot.Active);
        EXPECT_EQ(game().GetScore(), 10 * c.kind);
        EXPECT_TRUE(started("sound\\2.wav"));
        // Takes the wreck out of play before the next case puts up its enemy.
        enemy.ParkForLevel();
    }
}

// Both shots touch in the same update, so the enemy must go on through the remaining missiles
// after its last hit point is gone. Each touching shot is used up and scores 10 * 5, which gives
// 100, while the one 150 units away flies on.
TEST_F(Enemy, TwoShotsOnTheLastHitPointBothScore) {
    open();
    G.FrameScale = 0;
    TEnemy& enemy = putEnemy(5, 0, 100);
    enemy.HitPoints = 1;
    THeroMissile& first = launchSeenAt(-3, 100);
    THeroMissile& second = launchSeenAt(3, 100);
    THeroMissile& wide = launchSeenAt(150, 100);
    frame();
    enemyFrame(enemy);
    EXPECT_TRUE(enemy.Dying);
    EXPECT_FALSE(first.Active);
    EXPECT_FALSE(second.Active);
    EXPECT_TRUE(wide.Active);
    EXPECT_EQ(game().GetScore(), 100);
}

TEST_F(Enemy, TheWreckFallsAndIsParked) {
    open();
    TEnemy& enemy = putEnemy(2, -100, 120);
    enemy.HitPoints = 1;
    // The hit is taken with motion stopped, so the debris can be compared with the exact place of
    // the enemy before the fall begins.
    G.FrameScale = 0;
    launchSeenAt(-100, 120);
    frame();
    enemyFrame(enemy);
    ASSERT_TRUE(enemy.Dying);
    for (int j = 1; j <= 6; ++j) {
        // The row runs against the index: piece 1 is at -80, piece 3 at the enemy's own -100 and
        // piece 6 at -130. The heights are only known to within 2.95.
        EXPECT_FLOAT_EQ(enemy.Debris[j].Pos.x, -100.0f - 10 * (j - 3));
        EXPECT_NEAR(enemy.Debris[j].Pos.y, 120, 2.95);
    }
    G.FrameScale = 1;
    int frames = 0;
    // The cap of 100 ends the loop even if the wreck never leaves play.
    while (enemy.Active && frames < 100) {
        enemyFrame(enemy);
        ++frames;
    }
    // After 60 frames z is exactly 100, which is not yet past the limit; the 61st takes it to 105.
    EXPECT_EQ(frames, 61); // from z = -200 to past 100 at 5 a frame
    EXPECT_FALSE(enemy.Dying);
    EXPECT_EQ(enemy.TumbleAngles[1], 0);
    EXPECT_FLOAT_EQ(enemy.Pos.x, 2000);
    EXPECT_FLOAT_EQ(enemy.Pos.y, 300);
    EXPECT_FLOAT_EQ(enemy.Pos.z, -200);
}

// The large cruisers are hit on their wings, where they are drawn, not only near their middle.
TEST_F(Enemy, CruisersAreHitAcrossTheirWholeLength) {
    open();
    G.FrameScale = 0;
    for (int kind : {10, 11, 12}) {
        SCOPED_TRACE(kind);
        TEnemy& enemy = putEnemy(kind, 0, 100);
        // For kind 10 this is 0.4 * 86 = 34.4 units from the middle, for kind 12 it is 38.4.
        const float reach = 0.4f * (36 + 5 * kind); // most of the half-length of the drawn hull
        THeroMissile& shot = launchSeenAt(reach, 100);
        frame();
        enemyFrame(enemy);
        EXPECT_LT(enemy.HitPoints, kind) << "a shot at the wing tip misses";
        // A shot that leaves hit points stays active, so it is parked here to keep it from
        // touching the next cruiser.
        shot.Park();
        enemy.ParkForLevel();
    }
    // The first dart is small: a shot as far out misses it.
    TEnemy& dart = putEnemy(1, 0, 100);
    dart.HitPoints = 5;
    launchSeenAt(0.4f * (36 + 5 * 10), 100);
    frame();
    enemyFrame(dart);
    EXPECT_EQ(dart.HitPoints, 5);
}

TEST(EnemyCollision, CruisersUseTheirOwnHullWhenTheFolderHasIt) {
    testsupport::TempFolder folder("nv-hulls");
    storage::SetGameFolder(folder.path());
    std::filesystem::create_directories(folder / "Data");
    // The temporary stream closes at the end of this statement, so the file exists before the
    // lookups. Only kind 11 gets a file: kinds 10 and 12 fall back to the first model, and kind 4
    // names its own although it is absent.
    std::ofstream(folder / "Data/MON#11_.SPG") << "x"; // found whatever the case
    EXPECT_EQ(EnemyCollisionModel(11), "data\\Mon#11_.spg");
    EXPECT_EQ(EnemyCollisionModel(10), "data\\Mon#1_.spg");
    EXPECT_EQ(EnemyCollisionModel(12), "data\\Mon#1_.spg");
    EXPECT_EQ(EnemyCollisionModel(4), "data\\Mon#4_.spg"); // the others always ask for their own
    // The folder setting outlives this test's objects, so it is emptied again for the tests that
    // follow.
    storage::SetGameFolder({});
}

// A shot goes back into play where its last flight ended; the enemies must not see it there.
TEST_F(Enemy, ARelaunchedShotDoesNotHitWhereItLastEnded) {
    open();
    G.FrameScale = 0;
    TEnemy& enemy = putEnemy(6, -200, 100);
    THeroMissile& shot = launchSeenAt(-200, 100);
    frame([&] { shot.Update(); }); // in flight over the enemy
    shot.Park();                   // as a wall would take it, its enemy body left over the enemy
    frame();
    for (THeroMissile& m : game().Hero.Missiles)
        ASSERT_FALSE(m.Active);
    // The new flight starts 400 units from the enemy. If the body were still at -200 when contacts
    // are next found, the enemy would drop from 6 to 5 and fail the check below.
    shot.Launch(200, 0, 25);
    frame();
    enemyFrame(enemy);
    EXPECT_EQ(enemy.HitPoints, 6);
    EXPECT_TRUE(shot.Active);
}

TEST_F(Enemy, ALevelStartParksEveryEnemy) {
    open();
    TEnemy& enemy = putEnemy(9, 0, 0);
    enemy.Dying = true;
    enemy.TumbleAngles[1] = enemy.TumbleAngles[2] = 33;
    enemy.ParkForLevel();
    EXPECT_FALSE(enemy.Active);
    EXPECT_FALSE(enemy.Dying);
    EXPECT_EQ(enemy.TumbleAngles[2], 0);
    // Parking for a level puts the enemy at -350, unlike a fallen wreck, which is parked at -200.
    EXPECT_FLOAT_EQ(enemy.Pos.z, -350);
    // The starting wait is at most 0.9, shorter than the 1.5 or more drawn after a shot, and Spawn
    // leaves it as it is.
    EXPECT_GE(enemy.FireTimer, 0);
    EXPECT_LE(enemy.FireTimer, 0.9L);
}

TEST_F(Enemy, OnlySomeKindsTrailExhaust) {
    open();
    for (int kind = 1; kind <= game_kinds::kEnemyKindCount; ++kind)
        EXPECT_EQ(game().Enemies.At(kind, 1).HasExhaust(), kind <= 3 || kind >= 7) << "kind " << kind;
}

} // namespace
} // namespace entitytest
