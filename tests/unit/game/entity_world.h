// The game's entities on the real headless engine, in the generated game folder: real models, real
// collision hulls, real contacts. The world makes the pooled objects the way the game's build does
// (hero, enemy missiles, walls, enemies, bonuses) without the scenery, and drives frames by hand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine_fixture.h"
#include "game/game.h"
#include "state/shared_state.h"

namespace entitytest {

// Frames are the engine's (HeadlessEngineTest::frame): the physics steps at a frame's end, so contacts of
// the places the body left are reported to the next frame's polls.
class EntityWorld : public enginetest::HeadlessEngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the engine (with an input script when given) and makes every pooled object.
    void open(const std::string& script = "");
    // The pointer at the desktop's centre, so the ship does not steer by it.
    void centrePointer();
    // The selected ship's body enabled at the position, the others disabled.
    void putHero(float x, float y);
    // An enemy of the kind in play at (x, y) in its plane, not moving and not about to fire.
    TEnemy& putEnemy(int kind, float x, float y, int difficulty = 0);
    // The first parked hero missile launched so that enemies see it at (x, y) in their plane.
    THeroMissile& launchSeenAt(float x, float y);
    // True when the engine started the sound file this frame.
    static bool started(const std::string& file);

    TGame& game() { return *game_; }

    std::unique_ptr<TGame> game_;
};

} // namespace entitytest
