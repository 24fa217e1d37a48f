// The game's rules that need no engine: counters, level length and speed, banners, and the end of a
// game with its high-score test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "game/game.h"
#include "game/game_link.h"
#include "menus/record_input_menu.h"
#include "state/records.h"
#include "state/shared_state.h"

namespace {

// Is the plain 32-bit value anywhere in the game's bytes?
bool holdsPlain(const TGame& game, int32_t value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&game);
    // The window moves one byte at a time, so a value at an unaligned offset is found too. Adding
    // on the left keeps the unsigned arithmetic from wrapping, and the last window ends on the
    // object's last byte.
    for (size_t at = 0; at + sizeof value <= sizeof game; ++at)
        if (std::memcmp(bytes + at, &value, sizeof value) == 0) return true;
    return false;
}

} // namespace

TEST(GameCounters, ReadBackWhatWasSetButNeverStorePlainValues) {
    auto game = std::make_unique<TGame>();
    struct Case {
        int32_t score, level, lives;
    };
    // The extremes of int32_t show that the stored form loses no bits and that negative lives and
    // levels survive the round trip.
    const Case cases[] = {{0, 0, 0},
                          {0x1234567, 7, 3},
                          {std::numeric_limits<int32_t>::max(), 1, -1},
                          {918273, std::numeric_limits<int32_t>::min(), 99}};
    for (const Case& c : cases) {
        game->SetScore(c.score);
        game->SetLevel(c.level);
        game->SetLives(c.lives);
        EXPECT_EQ(game->GetScore(), c.score);
        EXPECT_EQ(game->GetLevel(), c.level);
        EXPECT_EQ(game->GetLives(), c.lives);
    }
    // A distinctive number is needed here: a small one such as 0 or 3 could turn up in unrelated
    // fields and fail the search by chance.
    game->SetScore(0x5EC2E7);
    EXPECT_FALSE(holdsPlain(*game, 0x5EC2E7)) << "the score is kept scrambled";
}

TEST(GameCounters, NegativeScoreIsIgnoredAndResetStartsAfresh) {
    auto game = std::make_unique<TGame>();
    game->SetScore(250);
    // The minimum is tried as well because it has no positive counterpart in 32 bits, so code that
    // negated it would overflow.
    for (int32_t v : {-1, -250, std::numeric_limits<int32_t>::min()}) {
        game->SetScore(v);
        EXPECT_EQ(game->GetScore(), 250) << v;
    }
    game->SetLives(-2); // lives and level take any value
    EXPECT_EQ(game->GetLives(), -2);
    game->SetLevel(4);
    game->ResetCounters();
    EXPECT_EQ(game->GetScore(), 0);
    EXPECT_EQ(game->GetLives(), 3);
    EXPECT_EQ(game->GetLevel(), 0);
}

TEST(GameRules, LevelDurationSpeedAndStartingLives) {
    struct Case {
        int level;
        double seconds, speed;
    };
    // The durations follow 55 + 15 * (level - 1), held at 130 from level 6 on: level 3 gives 85
    // and level 10 still gives 130. The speeds fit 5 * level / (level + 5), so level 3 gives 15 /
    // 8 = 1.875 and the speed approaches 5 without reaching it.
    const Case cases[] = {{1, 55, 0.833333},  {2, 70, 1.428571},   {3, 85, 1.875},     {5, 115, 2.5},
                          {6, 130, 2.727273}, {10, 130, 3.333333}, {40, 130, 4.444444}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(static_cast<double>(LevelDuration(c.level)), c.seconds) << c.level;
        EXPECT_NEAR(static_cast<double>(LevelSpeed(c.level)), c.speed, 1e-6) << c.level;
    }
    EXPECT_EQ(StartLives(0), 5);
    EXPECT_EQ(StartLives(1), 3);
    EXPECT_EQ(StartLives(2), 2);
}

// ---- Banners ----------------------------------------------------------------------------------------------

namespace {

struct BannerRun {
    int growing = 0, pulsing = 0, shrinking = 0, shown = 0;
};

// Frames a banner spends in each stage until it ends.
BannerRun runBanner(Ext growStep, Ext pulseStep) {
    Banner b;
    RaiseBanner(b);
    BannerRun run;
    // The bound stops a banner that never ends from hanging the test; the Active check after the
    // loop then fails.
    for (int frame = 0; frame < 10000; ++frame) {
        // The stage is read before the step, because StepBanner may change it. A frame therefore
        // counts for the stage it began in, and a full-size banner that still has Growing set is
        // pulsing.
        const bool wasGrowing = b.Growing;
        const bool pulsing = b.Growing && b.Scale >= 1;
        const bool on = StepBanner(b, growStep, pulseStep);
        if (!on) break;
        ++run.shown;
        if (pulsing)
            ++run.pulsing;
        else if (wasGrowing)
            ++run.growing;
        else
            ++run.shrinking;
        EXPECT_GT(b.Scale, 0) << "never printed at no size";
    }
    EXPECT_FALSE(b.Active);
    EXPECT_LT(b.Shown, 0);
    return run;
}

} // namespace

TEST(GameBanner, GrowsPulsesTwoTurnsAndShrinksByTheFrame) {
    const BannerRun normal = runBanner(0.05L, 0.1L); // FrameScale 1
    EXPECT_NEAR(normal.growing, 20, 1);
    EXPECT_NEAR(normal.pulsing, 127, 1); // 4 pi / 0.1 steps, and the frame that ends the pulse
    EXPECT_NEAR(normal.shrinking, 20, 1);

    // Growth needs 1 / 0.1 = 10 steps. The pulse needs 4 pi / 0.2 = 62.8, so 63 steps and the
    // closing frame make 64. The shrink takes neither step as its measure and stays at about 20
    // frames.
    const BannerRun fast = runBanner(0.1L, 0.2L); // FrameScale 2: growing and pulsing take half the frames
    EXPECT_NEAR(fast.growing, 10, 1);
    EXPECT_NEAR(fast.pulsing, 64, 1);
    EXPECT_NEAR(fast.shrinking, normal.shrinking, 1) << "the shrink is per frame whatever the frame time";
}

TEST(GameBanner, PulseKeepsTheTextBetweenFadedAndFull) {
    Banner b;
    RaiseBanner(b);
    // Growth takes about 20 frames and the pulse about 127, so 22 frames lead into the pulse and
    // the next 100 stay inside it.
    for (int i = 0; i < 22; ++i)
        StepBanner(b, 0.05L, 0.1L);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(StepBanner(b, 0.05L, 0.1L));
        EXPECT_GE(b.Alpha, 0.2L - 1e-9L);
        EXPECT_LE(b.Alpha, 1.0L + 1e-9L);
    }
}

// ---- The end of a game ------------------------------------------------------------------------------------

class GameEnd : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<TGame>();
        G.Game = game_.get();
        names_ = std::make_unique<TRecordInputMenu>();
        G.RecordInputMenu = names_.get();
        G.HighScores = DefaultHighScores(true); // 10000 down to 1000 in every table
        G.FrameScale = 1;
        SetScreenState(ssPlaying);
        G.Difficulty = 1;
        GameScreenHooks hooks;
        hooks.enterRecordIfBeaten = [](int score, int difficulty) {
            return G.RecordInputMenu->EnterIfRecord(score, difficulty);
        };
        SetGameScreenHooks(hooks);
        // Nothing comes into play while the game-over picture is up in these tests.
        game_->WaveTimer = game_->EnemyTimer = game_->BonusTimer = 1e9L;
    }
    void TearDown() override {
        SetGameScreenHooks({});
        G.Game = nullptr;
        G.RecordInputMenu = nullptr;
        SetScreenState(ssNone);
        G.RecordPlace = 0;
    }

    // The last ship's fall is over: the game-over picture runs its three seconds.
    int framesUntilGameEnds(int score) {
        game_->SetScore(score);
        game_->SetLives(0);
        game_->GameOver = true;
        game_->GameOverCountdown = 3.0L;
        int frames = 0;
        // At 0.013 s a frame, three seconds take about 231 updates; the cap of 1000 keeps a
        // picture that never ends from hanging the test.
        while (game_->GameOver && frames < 1000) {
            game_->Update();
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<TGame> game_;
    std::unique_ptr<TRecordInputMenu> names_;
};

TEST_F(GameEnd, PictureLastsThreeSecondsThenTheMenuWhenNoEntryIsBeaten) {
    const int frames = framesUntilGameEnds(1000); // ties entry 10: no place
    EXPECT_NEAR(frames * 0.013, 3.0, 0.013);
    EXPECT_EQ(G.ScreenState, ssMainMenu);
    EXPECT_EQ(game_->GetScore(), 0) << "counters reset";
    EXPECT_EQ(game_->GetLives(), 3);
    EXPECT_DOUBLE_EQ(static_cast<double>(game_->GameOverCountdown), 3.0);
}

TEST_F(GameEnd, BeatenEntryOpensTheNameEntryAtTheBestPlace) {
    struct Case {
        int score, place;
    };
    // A tie ranks below the entry it equals, so 10000 comes second and 10001 first. 5500 falls
    // under the five entries from 10000 to 6000 and takes place 6.
    for (const Case c : {Case{1001, 10}, Case{5500, 6}, Case{10000, 2}, Case{10001, 1}}) {
        // The case before left the name entry open, so play has to be set again for the next
        // game's end.
        SetScreenState(ssPlaying);
        framesUntilGameEnds(c.score);
        EXPECT_EQ(G.ScreenState, ssNameEntry) << c.score;
        EXPECT_EQ(G.RecordPlace, c.place) << c.score;
        EXPECT_EQ(game_->GetScore(), c.score) << "the score stays for the entry";
    }
}

TEST_F(GameEnd, TableOfTheGamesDifficultyDecides) {
    // 20000 would beat the default 10000 in another difficulty's table, so ending in the main menu
    // proves that this one was read.
    G.HighScores.at(2, 10).EntryScore = 50000; // difficulty 2's table is out of reach
    for (int e = 1; e <= 9; ++e)
        G.HighScores.at(2, e).EntryScore = 60000;
    G.Difficulty = 2;
    framesUntilGameEnds(20000);
    EXPECT_EQ(G.ScreenState, ssMainMenu);
}

// ---- The level clock's end --------------------------------------------------------------------------------

class LevelClock : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<TGame>();
        G.Game = game_.get();
        G.FrameScale = 1;
        G.SelectedShip = 1;
        game_->SetLevel(1);
        game_->SetLives(1);
        // Huge timers keep the spawners quiet, so what the update does to the phase comes from the
        // level clock alone.
        game_->WaveTimer = game_->EnemyTimer = game_->BonusTimer = 1e9L;
        game_->TimeTotal = 55.1L;
        game_->TimeLeft = 0.005L; // runs out in this frame
        game_->Hero.Pos = {0, 50, -350};
        game_->Hero.Invulnerable = -1;
    }
    void TearDown() override { G.Game = nullptr; }
    std::unique_ptr<TGame> game_;
};

TEST_F(LevelClock, RunningOutCompletesTheLevel) {
    game_->Update();
    EXPECT_EQ(game_->Phase(), GamePhase::LevelComplete);
}

TEST_F(LevelClock, ShipBackFromALossOrStillFallingHoldsTheClockAtItsEnd) {
    game_->Hero.Invulnerable = 2;
    game_->Update();
    EXPECT_EQ(game_->Phase(), GamePhase::Play);
    // One frame would take 0.005 below zero; the clock is held at 0.001 instead, so it can run out
    // in a later frame once nothing holds it.
    EXPECT_NEAR(static_cast<double>(game_->TimeLeft), 0.001, 1e-12);

    // The last ship's wreck is falling: the game must end, not go on to the next level.
    game_->TimeLeft = 0.005L;
    // Protection is switched off again so that the fall alone is what holds the clock in this
    // half.
    game_->Hero.Invulnerable = -1;
    game_->Hero.Dying = true;
    game_->SetLives(0);
    for (int frame = 0; frame < 200 && game_->Phase() == GamePhase::Play; ++frame)
        game_->Update();
    EXPECT_EQ(game_->Phase(), GamePhase::GameOver);
    // An active banner here would mean that the level had been completed during the fall.
    EXPECT_FALSE(game_->CompleteBanner.Active);
}
