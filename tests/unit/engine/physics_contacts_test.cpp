#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"

namespace {

using Vec = std::array<float, 3>;
constexpr std::array<float, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

eng::Hull box(Vec lo, Vec hi) {
    eng::Hull h;
    for (int i = 0; i < 8; ++i)
        h.push_back({i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]});
    return h;
}

struct World {
    eng::PhysicsWorld w;

    uint32_t hull(std::vector<eng::Hull> hulls, Vec at = {0, 0, 0}) {
        const uint32_t id = w.addHullBody(hulls);
        w.setPose(id, at, kIdentity);
        w.setEnabled(id, true);
        return id;
    }
    uint32_t sphere(float r, Vec at) {
        const uint32_t id = w.addSphereBody(r);
        w.setPose(id, at, kIdentity);
        w.setEnabled(id, true);
        return id;
    }
    uint32_t watch(uint32_t a, uint32_t b) {
        const uint32_t p = w.addPair(a, b);
        w.setPairFeedback(p, true);
        return p;
    }
    bool touchesAfterStep(uint32_t pair) {
        w.step();
        return w.touched(pair);
    }
};

TEST(Contacts, OnlyWatchedPairsReport) {
    World world;
    const uint32_t a = world.hull({box({-10, -10, -10}, {10, 10, 10})});
    const uint32_t b = world.sphere(5, {12, 0, 0});
    const uint32_t c = world.sphere(5, {-12, 0, 0});
    const uint32_t ab = world.watch(a, b);
    const uint32_t ac = world.w.addPair(a, c); // feedback still off
    world.w.step();
    EXPECT_TRUE(world.w.touched(ab));
    EXPECT_FALSE(world.w.touched(ac));
    world.w.setPairFeedback(ac, true);
    EXPECT_TRUE(world.touchesAfterStep(ac));
    world.w.setPairFeedback(ab, false);
    EXPECT_FALSE(world.touchesAfterStep(ab));

    EXPECT_EQ(world.w.addPair(a, a), 0u);
    EXPECT_EQ(world.w.addPair(a, 99), 0u);
    EXPECT_FALSE(world.w.touched(0));
    EXPECT_FALSE(world.w.touched(99));
    EXPECT_EQ(world.w.pairCount(), 2u);
    EXPECT_EQ(world.w.bodyCount(), 3u);
}

TEST(Contacts, DisabledBodiesNeverTouch) {
    eng::PhysicsWorld w;
    const uint32_t a = w.addHullBody({box({-10, -10, -10}, {10, 10, 10})});
    const uint32_t b = w.addSphereBody(5);
    const uint32_t p = w.addPair(a, b);
    w.setPairFeedback(p, true);
    w.step();
    EXPECT_FALSE(w.enabled(a)); // new bodies start disabled, both at the origin
    EXPECT_FALSE(w.touched(p));
    w.setEnabled(a, true);
    w.setEnabled(b, true);
    w.step();
    EXPECT_TRUE(w.touched(p));
    w.setEnabled(b, false); // takes effect at once, before the next step
    EXPECT_FALSE(w.touched(p));
    w.step();
    EXPECT_FALSE(w.touched(p));
}

TEST(Contacts, TouchingNeedsOverlapNotJustNearness) {
    // A large wall keeps Bullet's contact points for several units of separation; those near misses must
    // not count. Gap is the distance between the wall's face (x = 100) and the sphere's surface.
    struct Case {
        float gap;
        bool touching;
    };
    const Case cases[] = {{-60, true} /* wholly inside */,
                          {-3, true},
                          {-0.5f, true},
                          {0.3f, false},
                          {1.5f, false},
                          {4, false},
                          {50, false}};
    for (const Case& c : cases) {
        World world;
        const uint32_t wall = world.hull({box({-100, -100, -100}, {100, 100, 100})});
        const uint32_t missile = world.sphere(8, {100 + 8 + c.gap, 0, 0});
        const uint32_t pair = world.watch(missile, wall);
        EXPECT_EQ(world.touchesAfterStep(pair), c.touching) << "gap " << c.gap;
    }
}

TEST(Contacts, PoseChangesMoveTheShapes) {
    World world;
    const uint32_t wall = world.hull({box({-100, -20, -20}, {100, 20, 20})}, {0, 0, -350});
    const uint32_t ship = world.hull({box({-10, -5, -10}, {10, 5, 10})}, {0, 200, -350});
    const uint32_t pair = world.watch(wall, ship);
    EXPECT_FALSE(world.touchesAfterStep(pair));
    world.w.setPose(ship, {90, 10, -350}, kIdentity);
    EXPECT_TRUE(world.touchesAfterStep(pair));
    world.w.setPose(ship, {111, 10, -350}, kIdentity); // just clear of the wall's end
    EXPECT_FALSE(world.touchesAfterStep(pair));
    world.w.setPose(wall, {30, 0, -350}, kIdentity); // the wall comes to the ship
    EXPECT_TRUE(world.touchesAfterStep(pair));
}

TEST(Contacts, RotationTurnsTheBody) {
    // A beam from x = 0 to x = 200. Turned a quarter about z (world = R * local), it reaches up along +y.
    World world;
    const uint32_t beam = world.hull({box({0, -2, -2}, {200, 2, 2})});
    const uint32_t above = world.sphere(5, {0, 150, 0});
    const uint32_t below = world.sphere(5, {0, -150, 0});
    const uint32_t ahead = world.sphere(5, {150, 0, 0});
    const uint32_t pAbove = world.watch(beam, above), pBelow = world.watch(beam, below),
                   pAhead = world.watch(beam, ahead);
    world.w.step();
    EXPECT_FALSE(world.w.touched(pAbove));
    EXPECT_TRUE(world.w.touched(pAhead));
    world.w.setPose(beam, {0, 0, 0}, {0, -1, 0, 1, 0, 0, 0, 0, 1});
    world.w.step();
    EXPECT_TRUE(world.w.touched(pAbove));
    EXPECT_FALSE(world.w.touched(pBelow));
    EXPECT_FALSE(world.w.touched(pAhead));
}

TEST(Contacts, HullsStaySeparateInsideOneBody) {
    // Two posts with a gap between them: the gap is free even though it lies inside the body's bounds.
    World world;
    const uint32_t gate =
        world.hull({box({-60, -60, -10}, {-40, 60, 10}), box({40, -60, -10}, {60, 60, 10})});
    const uint32_t missile = world.sphere(8, {0, 0, 0});
    const uint32_t pair = world.watch(gate, missile);
    EXPECT_FALSE(world.touchesAfterStep(pair));
    world.w.setPose(missile, {45, 0, 0}, kIdentity);
    EXPECT_TRUE(world.touchesAfterStep(pair));

    // A body without any usable point never touches.
    const uint32_t empty = world.hull({{}, {{std::nanf(""), 0, 0}}});
    const uint32_t emptyPair = world.watch(empty, missile);
    EXPECT_FALSE(world.touchesAfterStep(emptyPair));
}

} // namespace
