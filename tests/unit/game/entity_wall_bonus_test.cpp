// Walls, bonuses and enemy missiles: motion, what each contact does, and the rules in numbers.
#include "engine/engine_ext.h"
#include "entity_world.h"
#include "game/game_link.h"

namespace entitytest {
namespace {

class Things : public EntityWorld {
protected:
    THero& hero() { return game().Hero; }
};

TEST(WallJets, CountAndLevelGravityPerKind) {
    // Built on an unopened engine: only the table is looked at.
    const int jets[9] = {0, 4, 4, 0, 2, 2, 2, 4, 4};
    for (int kind = 1; kind <= 8; ++kind) {
        TWall wall;
        wall.Kind = kind;
        EXPECT_EQ(wall.JetCount(), jets[kind]) << "kind " << kind;
    }
    struct Case {
        int level;
        float x;
    };
    // -3000 - 200 * (1 - 0.84 * (5 - 10 / (L + 1)))
    for (const Case c :
         {Case{1, -3200}, Case{2, -2920}, Case{4, -2696}, Case{9, -2528}, Case{1000, -2361.678f}}) {
        const iVector g = WallJetGravity(c.level);
        EXPECT_NEAR(g.x, c.x, 0.01) << "level " << c.level;
        EXPECT_EQ(g.y, -5000);
        EXPECT_EQ(g.z, 0);
    }
}

// The level speed is a step per frame unit of 0.013 s: a wall and a bonus cross the screen in the same time
// whether the display draws 144, 77, 60 or 25 frames a second.
TEST_F(Things, WallsAndBonusesCrossInTheSameTimeAtAnyFrameRate) {
    open();
    putHero(0, -1000); // out of their way
    constexpr Ext kSpeed = 1.875L;
    for (const double ms : {6.9, 13.0, 16.7, 40.0}) {
        G.FrameScale = ms / 13;
        TWall& wall = game().Walls.At(4, 2);
        TBonus& bonus = game().Bonuses.At(5, 1);
        wall.Place(-500, 30, kSpeed);
        bonus.Place(-500, 30, kSpeed);
        int wallFrames = 0, bonusFrames = 0;
        for (int n = 1; n <= 20000 && (wall.Active || bonus.Active); ++n) {
            frame([&] {
                if (wall.Active) wall.Update(), wallFrames = n;
                if (bonus.Active) bonus.Update(), bonusFrames = n;
            });
        }
        ASSERT_FALSE(wall.Active || bonus.Active) << ms;
        EXPECT_FLOAT_EQ(wall.Pos.y, 30);
        EXPECT_FLOAT_EQ(wall.Pos.z, -350);
        // A wall leaves past x = 350, a bonus past 400: 850 and 900 units at 1.875 a frame unit.
        EXPECT_NEAR(wallFrames * ms / 1000, 850 / 1.875 * 0.013, 1.01 * ms / 1000) << ms << " ms a frame";
        EXPECT_NEAR(bonusFrames * ms / 1000, 900 / 1.875 * 0.013, 1.01 * ms / 1000) << ms << " ms a frame";
    }
}

TEST_F(Things, AParkedWallStaysWhereItIs) {
    open();
    G.FrameScale = 1;
    TWall& wall = game().Walls.At(4, 2);
    wall.Place(349.5f, 30, 1.875L);
    frame([&] { wall.Update(); });
    EXPECT_FALSE(wall.Active);
    frame([&] { wall.Update(); });
    EXPECT_FLOAT_EQ(wall.Pos.x, 349.5f + 1.875f);
}

TEST_F(Things, AWallHitsTheShipEvenUnderTheShield) {
    open();
    putHero(0, 50);
    game().ShieldTimer = 5;
    TWall& wall = game().Walls.At(2, 1);
    wall.Place(0, 50, 0);
    frame();
    frame([&] { wall.Update(); });
    EXPECT_TRUE(hero().Dying);
    EXPECT_EQ(game().GetLives(), 2);
}

TEST_F(Things, AWallAbsorbsEveryShotThatTouchesIt) {
    open();
    G.FrameScale = 0;
    TWall& wall = game().Walls.At(5, 1);
    wall.Place(-100, 0, 0);
    THeroMissile& hit = hero().Missiles[3];
    hit.Launch(-100, 0, 0);
    THeroMissile& clear = hero().Missiles[4];
    clear.Launch(150, 150, 0);
    TEnemyMissile& enemyShot = game().EnemyMissiles[7];
    enemyShot.Launch(-100, 0);
    frame([&] { enemyShot.Update(); }); // an enemy shot's body is placed by its update
    frame([&] { wall.Update(); });
    EXPECT_FALSE(hit.Active);
    EXPECT_TRUE(clear.Active);
    EXPECT_FALSE(enemyShot.Active);
}

TEST_F(Things, ABonusIsCollectedOnceAndGivesItsEffect) {
    open();
    putHero(-100, 0);
    game().SetScore(40);
    TBonus& prize = game().Bonuses.At(7, 1);
    TBonus& twin = game().Bonuses.At(7, 2);
    prize.Place(-100, 0, 0);
    twin.Place(-100, 0, 0);
    frame([&] {
        prize.Update();
        twin.Update();
    });
    frame([&] {
        prize.Update();
        twin.Update();
    });
    EXPECT_EQ(game().GetScore(), 240); // each of two instances gives its effect once
    EXPECT_FALSE(prize.Active);
    EXPECT_TRUE(started("sound\\10.wav"));
    EXPECT_FALSE(iEngineMeshShown(prize.Parts[1]));
    frame([&] { prize.Update(); });
    EXPECT_EQ(game().GetScore(), 240);
}

// A paused game steps no physics: a bonus over the ship is not collected while the game stands, and is at
// the first step after the game resumes.
TEST_F(Things, APausedGameStepsNoPhysics) {
    open();
    putHero(-100, 0);
    game().SetScore(40);
    TBonus& prize = game().Bonuses.At(5, 1);
    PauseGame();
    prize.Place(-100, 0, 0);
    for (int f = 0; f < 3; ++f)
        frame([&] { prize.Update(); });
    EXPECT_EQ(game().GetScore(), 40);
    EXPECT_TRUE(prize.Active);
    ResumeGame();
    frame([&] { prize.Update(); }); // the contact is seen from this frame's step on
    frame([&] { prize.Update(); });
    EXPECT_EQ(game().GetScore(), 50);
}

TEST_F(Things, ABonusCollectedAsItLeavesStillCounts) {
    open();
    putHero(405, 0); // beyond the play area, where the bonus leaves
    TBonus& life = game().Bonuses.At(1, 3);
    life.Place(398.5f, 0, 1);
    frame([&] { life.Update(); }); // in play and touching from this frame's step on
    frame([&] { life.Update(); });
    ASSERT_FLOAT_EQ(life.Pos.x, 400.5f);
    EXPECT_FALSE(life.Active);
    EXPECT_EQ(game().GetLives(), 4);
    EXPECT_TRUE(started("sound\\9.wav"));
}

TEST_F(Things, ABonusLeavingUncollectedKeepsItsMeshes) {
    open();
    TBonus& shield = game().Bonuses.At(3, 1);
    shield.Place(398, 100, 4);
    frame([&] { shield.Update(); });
    EXPECT_FALSE(shield.Active);
    EXPECT_EQ(game().ShieldTimer, 0);
    EXPECT_TRUE(iEngineMeshShown(shield.Parts[1]));
}

TEST_F(Things, EnemyShotsAgainstTheShield) {
    open();
    G.FrameScale = 0;
    struct Case {
        Ext shield;
        bool hit;
    };
    for (const Case c : {Case{0, true}, Case{-0.5L, true}, Case{0.01L, false}, Case{10, false}}) {
        SCOPED_TRACE(double(c.shield));
        hero().ResetForLevel();
        game().SetLives(3);
        putHero(0, 50);
        game().ShieldTimer = c.shield;
        TEnemyMissile& shot = game().EnemyMissiles[1];
        shot.Launch(0, 50);
        frame([&] { shot.Update(); });
        frame([&] { shot.Update(); });
        EXPECT_EQ(hero().Dying, c.hit);
        EXPECT_EQ(game().GetLives(), c.hit ? 2 : 3);
        EXPECT_TRUE(shot.Active); // it flies on through the ship either way
        // The contact lasts, but a dying ship is not lost again.
        frame([&] { shot.Update(); });
        EXPECT_EQ(game().GetLives(), c.hit ? 2 : 3);
        shot.Park();
    }
}

TEST_F(Things, EnemyShotsFlyToTheLeftAndLeavePastFiveHundred) {
    open();
    TEnemyMissile& shot = game().EnemyMissiles[20];
    shot.Launch(480, -100);
    int frames = 0;
    while (shot.Active && frames < 10) {
        frame([&] { shot.Update(); });
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_FLOAT_EQ(shot.Pos.x, 505);
    frame([&] { shot.Update(); });
    EXPECT_FLOAT_EQ(shot.Pos.x, 505); // parked: no longer moves
}

TEST_F(Things, HeroShotsFlyToTheRightAndLeavePastMinusFiveHundred) {
    open();
    THeroMissile& shot = hero().Missiles[9];
    shot.Launch(-480, 20, -25);
    int frames = 0;
    while (shot.Active && frames < 10) {
        frame([&] { shot.Update(); });
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_FLOAT_EQ(shot.Pos.x, -505);
    EXPECT_FLOAT_EQ(shot.Pos.z, -200);
}

} // namespace
} // namespace entitytest

namespace entitytest {

// The game scene shown again (after an engine restart, while paused) lights the bonus icons of the
// bonuses in force only, as a frame of play would.
TEST_F(EntityWorld, SceneShownAgainLightsOnlyTheBonusesInForce) {
    open();
    TGame& g = game();
    g.Build();
    g.Hero.Upgrade = 1;
    g.ShieldTimer = 5;
    g.ManyoTimer = 0;
    g.ShowGameScene();
    EXPECT_TRUE(iEngineMeshShown(g.ShieldIcon));
    EXPECT_FALSE(iEngineMeshShown(g.ManyoIcon));
    EXPECT_TRUE(iEngineMeshShown(g.UpgradeIcons[1]));
    EXPECT_FALSE(iEngineMeshShown(g.UpgradeIcons[2]));
    EXPECT_FALSE(iEngineMeshShown(g.UpgradeIcons[3]));
    EXPECT_TRUE(iEngineMeshShown(g.HudPanel));
}

} // namespace entitytest
