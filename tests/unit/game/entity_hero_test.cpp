// The player's ship: its volleys, its play area, its fire rate, losing a ship, the fall and what follows,
// the invulnerability after a respawn, and the bonuses' effects.
#include <climits>
#include <cmath>
#include <vector>

#include "engine/engine_ext.h"
#include "entity_world.h"
#include "platform/platform.h"

namespace entitytest {
namespace {

class Hero : public EntityWorld {
protected:
    THero& hero() { return game().Hero; }
    // One frame of normal play for the ship, the pointer left at the centre.
    void heroFrame() {
        frame([&] {
            centrePointer();
            hero().Update();
        });
    }
    std::vector<const THeroMissile*> flying() {
        std::vector<const THeroMissile*> out;
        for (const THeroMissile& m : hero().Missiles)
            if (m.Active) out.push_back(&m);
        return out;
    }
};

struct Shot {
    float dx, dy, depth;
};

struct VolleyCase {
    int upgrade;
    float bank;
    std::vector<Shot> shots; // relative to the ship, in launch order
};

TEST_F(Hero, VolleyRowsByUpgradeAndBank) {
    open();
    const float s30 = static_cast<float>(25 * std::sin(30 / 57.23L));
    const VolleyCase cases[] = {
        {0, 0, {{15, 0, 25}, {15, 0, -25}}},
        {1, 0, {{15, 0, 25}, {15, 0, -25}, {20, 5, 0}}},
        {2, 0, {{15, 0, 25}, {15, 0, -25}, {20, -5, 0}}},
        {3, 0, {{15, 0, 25}, {15, 0, -25}, {15, 0, -25}, {15, 0, -25}}},
        {0, 30, {{15, s30, 25}, {15, -s30, -25}}},
        {3, 30, {{15, s30, 25}, {15, -s30, -25}, {15, -s30, -25}, {15, -s30, -25}}},
        {2, -30, {{15, -s30, 25}, {15, s30, -25}, {20, -5, 0}}},
    };
    G.ButtonHeld = 1;
    for (const VolleyCase& c : cases) {
        hero().ResetForLevel();
        hero().Pos = {-40, 60, -350};
        hero().Upgrade = c.upgrade;
        hero().Bank = c.bank;
        hero().FireDelay = -0.01L;
        heroFrame();
        const auto shots = flying();
        ASSERT_EQ(shots.size(), c.shots.size()) << "upgrade " << c.upgrade << " bank " << c.bank;
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_NEAR(shots[i]->Pos.x, -40 + c.shots[i].dx, 1e-3)
                << "upgrade " << c.upgrade << " shot " << i;
            EXPECT_NEAR(shots[i]->Pos.y, 60 + c.shots[i].dy, 1e-3)
                << "upgrade " << c.upgrade << " shot " << i;
            EXPECT_EQ(shots[i]->Pos.z, -200);
            EXPECT_EQ(shots[i]->Depth, c.shots[i].depth) << "upgrade " << c.upgrade << " shot " << i;
        }
        EXPECT_EQ(hero().FireDelay, 0.3L);
    }
}

TEST_F(Hero, FiresEveryPointThreeSecondsAndNotAtTheLevelStart) {
    open();
    G.ButtonHeld = 1;
    G.FrameScale = 10; // 0.13 s a frame
    heroFrame();       // the level starts with 0.3 s to wait
    heroFrame();
    EXPECT_TRUE(flying().empty());
    heroFrame(); // 0.39 s: the first volley
    EXPECT_EQ(flying().size(), 2u);
    EXPECT_TRUE(started("sound\\3.wav") || started("sound\\4.wav") || started("sound\\5.wav") ||
                started("sound\\6.wav") || started("sound\\7.wav") || started("sound\\8.wav"));
    heroFrame();
    heroFrame();
    EXPECT_EQ(flying().size(), 2u);
    heroFrame(); // 0.39 s later
    EXPECT_EQ(flying().size(), 4u);
}

TEST_F(Hero, AFullPoolLaunchesWhatIsLeftAndStillSounds) {
    open();
    G.ButtonHeld = 1;
    for (int i = 1; i <= 19; ++i)
        hero().Missiles[i].Launch(200, 0, 0);
    hero().FireDelay = -1;
    G.FrameScale = 0;
    heroFrame();
    EXPECT_EQ(flying().size(), 20u);
    EXPECT_EQ(hero().Missiles[20].Depth, 25); // the first gun of the volley took the last missile
}

struct BoundCase {
    float x, y;
    int dirX, dirY; // pointer direction: +1 toward the left of the screen / up
    int speed;
    float expectX, expectY; // after two frames
};

// The bound is tested before the step: a ship just inside it moves one step beyond and stops there.
TEST_F(Hero, PlayAreaOvershootsByOneStep) {
    open();
    const BoundCase cases[] = {
        {-269, 0, -1, 0, 1, -271, 0},     {239, 0, 1, 0, 1, 241, 0},    {0, 219, 0, 1, 1, 0, 221},
        {0, -169, 0, -1, 1, 0, -171},     {-269, 0, -1, 0, 2, -273, 0}, {0, 218, 0, 1, 2, 0, 222},
        {-200, 100, -1, 1, 1, -204, 104},
    };
    for (const BoundCase& c : cases) {
        hero().ResetForLevel();
        hero().Pos = {c.x, c.y, -350};
        hero().Speed = c.speed;
        hero().MouseDirX = hero().MouseDirY = 0;
        for (int f = 0; f < 2; ++f) {
            frame([&] {
                const platform::Point d = platform::desktopSize();
                platform::setCursorPosition(d.x / 2 - 5 * c.dirX, d.y / 2 - 5 * c.dirY);
                hero().Update();
            });
        }
        EXPECT_FLOAT_EQ(hero().Pos.x, c.expectX) << "from " << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(hero().Pos.y, c.expectY) << "from " << c.x << ", " << c.y;
    }
}

// A direction holds until a frame in which the pointer did not move on that axis.
TEST_F(Hero, PointerDirectionLatchesUntilAStillFrame) {
    open();
    const platform::Point d = platform::desktopSize();
    hero().Pos = {0, 0, -350};
    frame([&] {
        platform::setCursorPosition(d.x / 2 + 7, d.y / 2); // to the right on screen: toward -x
        hero().Update();
    });
    EXPECT_FLOAT_EQ(hero().Pos.x, -2);
    frame([&] {
        platform::setCursorPosition(d.x / 2 - 7, d.y / 2); // reversed during motion: still latched right
        hero().Update();
    });
    EXPECT_FLOAT_EQ(hero().Pos.x, -4);
    heroFrame(); // still: the latch still steps this frame and is released after it
    EXPECT_FLOAT_EQ(hero().Pos.x, -6);
    EXPECT_EQ(hero().MouseDirX, 0);
    heroFrame();
    EXPECT_FLOAT_EQ(hero().Pos.x, -6);
    const platform::Point at = platform::cursorPosition();
    EXPECT_EQ(at.x, d.x / 2);
    EXPECT_EQ(at.y, d.y / 2);
}

TEST_F(Hero, KeysOnBothSidesCancelAndDownWinsTheTilt) {
    // right 205, left 203, up 200, down 208
    open("1 key down 205\n1 key down 203\n1 key down 200\n1 key down 208\n");
    hero().Pos = {10, 20, -350};
    heroFrame();
    EXPECT_FLOAT_EQ(hero().Pos.x, 10);
    EXPECT_FLOAT_EQ(hero().Pos.y, 20);
    EXPECT_EQ(hero().TiltDir, -1);
    EXPECT_FLOAT_EQ(static_cast<float>(hero().Bank), -2);
}

TEST_F(Hero, BankFollowsTheTiltAndKeepsADeadBand) {
    open("1 key down 200\n41 key up 200\n");
    for (int i = 0; i < 40; ++i)
        heroFrame();
    EXPECT_FLOAT_EQ(static_cast<float>(hero().Bank), 60); // 30 frames to the limit, then held
    // Without a key the ship levels out to within the dead band.
    hero().Bank = 4;
    heroFrame();
    EXPECT_FLOAT_EQ(static_cast<float>(hero().Bank), 2);
    heroFrame();
    EXPECT_FLOAT_EQ(static_cast<float>(hero().Bank), 2);
}

TEST_F(Hero, AHitCostsOneShipOnlyWhenVulnerable) {
    open();
    struct Case {
        Ext invulnerable;
        bool dying;
        bool loses;
    };
    const Case cases[] = {{-1, false, true}, {0.5L, false, false}, {0, false, false}, {-1, true, false}};
    for (const Case& c : cases) {
        game().SetLives(3);
        hero().Invulnerable = c.invulnerable;
        hero().Dying = c.dying;
        hero().Pos = {100, 40, -350};
        frame([&] { hero().Hit(); });
        EXPECT_EQ(game().GetLives(), c.loses ? 2 : 3) << "invulnerable " << double(c.invulnerable);
        EXPECT_EQ(hero().Dying, c.dying || c.loses);
        EXPECT_EQ(started("sound\\2.wav"), c.loses);
        // The debris always starts again in a row along the ship.
        for (int j = 1; j <= 6; ++j) {
            EXPECT_FLOAT_EQ(hero().Debris[j].Pos.x, 100.0f - (j - 3) * 10);
            EXPECT_NEAR(hero().Debris[j].Pos.y, 40, 2.95);
        }
    }
}

// After a completed level the ship flies off through whatever is there: nothing hits it any more.
TEST_F(Hero, TheFlyingOffShipOfACompletedLevelCannotBeLost) {
    open();
    putHero(0, 50);
    game().SetLives(1);
    game().CompleteBanner.Active = true;
    TWall& wall = game().Walls.At(1, 1);
    wall.Place(0, 50, 0);
    TEnemyMissile& shot = game().EnemyMissiles[1];
    shot.Launch(0, 50);
    G.FrameScale = 0;
    for (int f = 0; f < 3; ++f) {
        frame([&] {
            wall.Update();
            shot.Update();
        });
    }
    EXPECT_FALSE(hero().Dying);
    EXPECT_EQ(game().GetLives(), 1);
    game().CompleteBanner.Active = false; // the next level: hits count again
    frame([&] { wall.Update(); });
    EXPECT_TRUE(hero().Dying);
    EXPECT_EQ(game().GetLives(), 0);
}

TEST_F(Hero, TheWreckFallsThenTheShipRespawnsOrTheGameEnds) {
    open();
    for (int lives : {1, 0}) {
        SCOPED_TRACE(lives);
        hero().ResetForLevel();
        game().HeroEntering = false;
        putHero(0, 50);
        game().SetLives(lives + 1);
        hero().Hit();
        ASSERT_TRUE(hero().Dying);
        int frames = 0;
        while (hero().Dying && !game().GameOver && frames < 200) {
            heroFrame();
            ++frames;
        }
        EXPECT_EQ(frames, 91); // 450 units toward the camera at 5 a frame
        if (lives > 0) {
            EXPECT_FALSE(hero().Dying);
            EXPECT_TRUE(game().HeroEntering);
            EXPECT_EQ(hero().Invulnerable, 4);
            EXPECT_EQ(hero().Bank, 0);
            EXPECT_EQ(hero().Spin, 0);
            EXPECT_FLOAT_EQ(hero().Pos.y, 300);
            EXPECT_FLOAT_EQ(hero().Pos.z, -350);
            EXPECT_FLOAT_EQ(iEngineMeshAlpha(hero().Parts[1][1]), 0.4f);
            EXPECT_FALSE(game().GameOver);
        } else {
            EXPECT_TRUE(game().GameOver);
            EXPECT_TRUE(iEngineSpriteShown(game().GameOverSprite));
            EXPECT_FALSE(iEngineMeshShown(hero().Parts[1][1])) << "the wreck is out of the menu's view";
            EXPECT_TRUE(started("sound\\12.wav"));
            EXPECT_FALSE(game().HeroEntering);
        }
    }
}

// A respawned ship inside a wall stays translucent and untouchable until it leaves it; only the first
// three walls of each kind are looked at.
TEST_F(Hero, InvulnerabilityHoldsWhileTheFirstWallsTouch) {
    open();
    struct Case {
        int kind, instance;
        bool held;
    };
    for (const Case c :
         {Case{3, 1, true}, Case{1, 3, true}, Case{8, 2, true}, Case{3, 4, false}, Case{6, 8, false}}) {
        SCOPED_TRACE(testing::Message() << "wall " << c.kind << "/" << c.instance);
        putHero(0, 50);
        hero().Invulnerable = 0.005L;
        iMeshAlphaSet(hero().Parts[1][1], 0.4f);
        TWall& wall = game().Walls.At(c.kind, c.instance);
        wall.Place(0, 50, 0);
        frame(); // the contact is found
        heroFrame();
        if (c.held) {
            EXPECT_EQ(hero().Invulnerable, 0.001L);
            EXPECT_FLOAT_EQ(iEngineMeshAlpha(hero().Parts[1][1]), 0.4f);
        } else {
            EXPECT_LT(hero().Invulnerable, 0);
            EXPECT_FLOAT_EQ(iEngineMeshAlpha(hero().Parts[1][1]), 1);
        }
        // Once the wall is gone the ship is opaque and can be hit again.
        wall.ParkForLevel(1);
        frame();
        heroFrame();
        EXPECT_LT(hero().Invulnerable, 0);
        EXPECT_FLOAT_EQ(iEngineMeshAlpha(hero().Parts[1][1]), 1);
    }
}

struct BonusCase {
    int kind;
    int lives, score, upgrade, speed;
    Ext manyo, shield;
};

TEST_F(Hero, BonusEffects) {
    open();
    // From 3 lives, 100 points, upgrade 1, speed 1 and no timers:
    const BonusCase cases[] = {
        {1, 4, 100, 1, 1, 0, 0},  {2, 3, 100, 1, 2, 10, 0}, {3, 3, 100, 1, 1, 0, 10}, {4, 3, 100, 2, 1, 0, 0},
        {5, 3, 110, 1, 1, 0, 0},  {6, 3, 150, 1, 1, 0, 0},  {7, 3, 200, 1, 1, 0, 0},  {8, 3, 600, 1, 1, 0, 0},
        {9, 3, 1100, 1, 1, 0, 0}, {0, 3, 100, 1, 1, 0, 0},  {10, 3, 100, 1, 1, 0, 0},
    };
    for (const BonusCase& c : cases) {
        game().SetLives(3);
        game().SetScore(100);
        hero().Upgrade = 1;
        hero().Speed = 1;
        game().ManyoTimer = game().ShieldTimer = 0;
        hero().TakeBonus(c.kind);
        EXPECT_EQ(game().GetLives(), c.lives) << "kind " << c.kind;
        EXPECT_EQ(game().GetScore(), c.score) << "kind " << c.kind;
        EXPECT_EQ(hero().Upgrade, c.upgrade) << "kind " << c.kind;
        EXPECT_EQ(hero().Speed, c.speed) << "kind " << c.kind;
        EXPECT_EQ(game().ManyoTimer, c.manyo) << "kind " << c.kind;
        EXPECT_EQ(game().ShieldTimer, c.shield) << "kind " << c.kind;
    }
}

TEST_F(Hero, BonusLimits) {
    open();
    hero().Upgrade = 3;
    hero().TakeBonus(4);
    EXPECT_EQ(hero().Upgrade, 3);

    game().SetLives(250);
    hero().TakeBonus(1);
    EXPECT_EQ(game().GetLives(), 251);

    // A second speed bonus keeps the factor at 2 and restarts the icon.
    game().ManyoTimer = 3;
    hero().Speed = 2;
    hero().TakeBonus(2);
    EXPECT_EQ(hero().Speed, 2);
    EXPECT_EQ(game().ManyoTimer, 10);

    // A score that would pass the counter's range is left as it was, as any negative score is.
    game().SetScore(INT_MAX - 500);
    hero().TakeBonus(9);
    EXPECT_EQ(game().GetScore(), INT_MAX - 500);
    game().SetScore(-5);
    EXPECT_EQ(game().GetScore(), INT_MAX - 500);
}

TEST_F(Hero, ALevelStartRestoresTheShip) {
    open();
    hero().Pos = {100, -100, 20};
    hero().Upgrade = 3;
    hero().Speed = 2;
    hero().Dying = true;
    hero().Invulnerable = 2;
    hero().Bank = 40;
    hero().Missiles[5].Launch(0, 0, 0);
    iMeshAlphaSet(hero().Parts[1][1], 0.4f);
    hero().ResetForLevel();
    EXPECT_FLOAT_EQ(hero().Pos.x, 0);
    EXPECT_FLOAT_EQ(hero().Pos.y, 50);
    EXPECT_FLOAT_EQ(hero().Pos.z, -350);
    EXPECT_EQ(hero().Upgrade, 0);
    EXPECT_EQ(hero().Speed, 1);
    EXPECT_FALSE(hero().Dying);
    EXPECT_EQ(hero().Invulnerable, -1);
    EXPECT_EQ(hero().Bank, 0);
    EXPECT_EQ(hero().FireDelay, 0.3L);
    EXPECT_FALSE(hero().Missiles[5].Active);
    EXPECT_FLOAT_EQ(iEngineMeshAlpha(hero().Parts[1][1]), 1);
}

TEST_F(Hero, ShowShipShowsOnlyTheSelectedShip) {
    open();
    G.SelectedShip = 3;
    hero().ShowShip();
    for (int n = 1; n <= 4; ++n) {
        ASSERT_NE(hero().Parts[n][1], 0) << "ship " << n;
        for (iHandle part : hero().Parts[n])
            if (part) {
                EXPECT_EQ(iEngineMeshShown(part), n == 3) << "ship " << n;
            }
    }
}

} // namespace
} // namespace entitytest
