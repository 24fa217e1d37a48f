// Particle systems: how many are emitted, how long they live, how they move and change colour.
#include <cmath>

#include "engine_fixture.h"

namespace enginetest {
namespace {

// Drives particle systems with frames of a fixed 13 ms, which turns emission counts, ages and
// distances into exact arithmetic. The fixture makes one shown system of 100 particles with one
// emitter; a test emits inside a frame, runs more frames to age the particles, then reads them
// back from the rendered picture. Emission needs a frame that has a length, which is why set-up
// spends the first one.
class Particles : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open();  // headless frames last 13 ms
        frame(); // the first frame has no length yet
        system_ = iParticleCreate("data\\missing.dds", 100);
        ASSERT_NE(system_, 0);
        emitter_ = iParticleEmitterCreate(system_);
        ASSERT_NE(emitter_, 0);
        iParticleShow(system_);
        // Ten seconds outlasts the longest run here, about 1.3 s, so particles vanish only where a
        // test shortens this.
        iParticleLifeTimeSet(system_, 10);
    }
    size_t live() {
        const auto& f = render();
        // Zero means either that no system was drawn or that the first one drawn holds no
        // particles.
        return f.particles.empty() ? 0 : f.particles[0].particles.size();
    }
    // Returns a copy, so the values stay comparable after later frames; at() throws if nothing is
    // alive.
    eng::Particle first() {
        const auto& f = render();
        return f.particles.at(0).particles.at(0);
    }
    iHandle system_ = 0, emitter_ = 0;
};

TEST_F(Particles, EmitsRateTimesFrameTimeCarryingFractions) {
    // 100 a second times 0.013 s is 1.3 a frame, so 11 frames owe 14.3 and give 14. Dropping the
    // fraction each frame would give only 11.
    for (int i = 0; i < 11; ++i)
        frame([&] { iParticleEmitterEmit(emitter_, 100, 1); });
    EXPECT_EQ(live(), 14u) << "1.3 particles a frame";
    // Asks for 1300 in one frame, far beyond the room left.
    frame([&] { iParticleEmitterEmit(emitter_, 100000, 1); });
    EXPECT_EQ(live(), 100u) << "capped by the system's size";
}

TEST_F(Particles, ParticlesDieAfterTheirLifetime) {
    iParticleLifeTimeSet(system_, 0.05f);
    frame([&] { iParticleEmitterEmit(emitter_, 1100, 1); }); // 14 particles at age 0
    EXPECT_EQ(live(), 14u);
    for (int i = 0; i < 3; ++i)
        frame(); // 39 ms old
    EXPECT_EQ(live(), 14u);
    frame(); // 52 ms old
    EXPECT_EQ(live(), 0u);
}

TEST_F(Particles, StartAtTheEmitterWithSizeAndColourOverLife) {
    const iVector at{1, 2, 3}, none{0, 0, 0}, red{1, 0, 0}, blue{0, 0, 1};
    const iVector2 small{10, 20}, big{30, 60};
    iParticleEmitterLocationSet(emitter_, &at);
    iParticleEmitterScaleSet(emitter_, &small, &big);
    iParticleEmitterDirectionSet(emitter_, &none, &none);
    iParticleColorSet(system_, &red, &blue);
    // Eight frames of 13 ms, so four frames later colour and size must be exactly midway: red and
    // blue at 0.5, size 20 by 40.
    iParticleLifeTimeSet(system_, 0.104f);
    iParticleRenderModeSet(system_, 1);
    // 77 a second times 0.013 s is 1.001, just enough for a single particle.
    frame([&] { iParticleEmitterEmit(emitter_, 77, 1); }); // one particle
    eng::Particle p = first();
    EXPECT_FLOAT_EQ(p.position[0], 1);
    EXPECT_FLOAT_EQ(p.position[2], 3);
    EXPECT_FLOAT_EQ(p.size[1], 20);
    EXPECT_FLOAT_EQ(p.color[0], 1);
    EXPECT_TRUE(render().particles[0].additive);
    for (int i = 0; i < 4; ++i)
        frame(); // half its life
    p = first();
    EXPECT_NEAR(p.color[0], 0.5, 1e-4);
    EXPECT_NEAR(p.color[2], 0.5, 1e-4);
    EXPECT_NEAR(p.size[0], 20, 1e-3);
    EXPECT_NEAR(p.size[1], 40, 1e-3);
}

TEST_F(Particles, DirectionRangeAndSpeedSetTheVelocity) {
    const iVector from{1, -0.1f, 0}, to{1, 0.1f, 0};
    iParticleEmitterDirectionSet(emitter_, &from, &to);
    iParticleEmitterSpeedSet(emitter_, 100, 200);
    frame([&] { iParticleEmitterEmit(emitter_, 10000, 1); });
    // New particles are drawn at age 0 where they were emitted, so one more frame is needed before
    // they have travelled: 1.3 to 2.6 units at these speeds.
    frame();
    for (const eng::Particle& p : render().particles.at(0).particles) {
        const float travelled = std::hypot(p.position[0], p.position[1]);
        EXPECT_GE(travelled, 100 * 0.013f * 0.999f);
        EXPECT_LE(travelled, 200 * 0.013f * 1.001f);
        // The direction range allows a slope of at most 0.1 either way, whatever the speed.
        EXPECT_LE(std::fabs(p.position[1]), std::fabs(p.position[0]) * 0.1f + 1e-4);
        EXPECT_GT(p.position[0], 0);
    }
}

// Air resistance damps the velocity per second: falling settles at gravity / resistance, and a
// negative resistance speeds particles up by e^(|k| t).
TEST_F(Particles, GravityAndAirResistance) {
    const iVector down{0, -100, 0}, none{0, 0, 0};
    iParticleGravitySet(system_, &down);
    iParticleAirResistanceSet(system_, 10);
    frame([&] { iParticleEmitterEmit(emitter_, 77, 1); });
    // 1.3 s at resistance 10 leaves about e^-13 of the starting difference, so the fall has
    // settled at 100 / 10 = 10 units a second.
    for (int i = 0; i < 100; ++i)
        frame();
    const float y0 = first().position[1];
    frame();
    const float fallSpeed = (y0 - first().position[1]) / 0.013f;
    EXPECT_NEAR(fallSpeed, 10, 1);

    const iHandle other = iParticleCreate("data\\missing.dds", 1);
    const iHandle e = iParticleEmitterCreate(other);
    const iVector ahead{0, 0, 1};
    iParticleEmitterDirectionSet(e, &ahead, &ahead);
    iParticleEmitterSpeedSet(e, 10, 10);
    iParticleAirResistanceSet(other, -10);
    iParticleGravitySet(other, &none);
    iParticleShow(other);
    frame([&] { iParticleEmitterEmit(e, 77, 1); });
    // Index 1, because the fixture's own system is still shown and comes first.
    auto z = [&] { return render().particles.at(1).particles.at(0).position[2]; };
    frame();
    const float early = z();
    frame();
    const float earlySpeed = z() - early;
    for (int i = 0; i < 9; ++i)
        frame();
    const float late = z();
    frame();
    const float lateSpeed = z() - late;
    // The two speeds are distances covered in frames 2 and 12, ten frames or 0.13 s apart, so the
    // expected ratio is e^1.3, about 3.67. The frame length cancels out.
    EXPECT_NEAR(lateSpeed / earlySpeed, std::exp(10 * 0.13), 0.05);
}

TEST_F(Particles, HiddenSystemsAreNotDrawn) {
    const iHandle hidden = iParticleCreate("data\\missing.dds", 10);
    iParticleLifeTimeSet(hidden, 1);
    const iHandle e = iParticleEmitterCreate(hidden);
    frame([&] { iParticleEmitterEmit(e, 1000, 1); });
    EXPECT_TRUE(render().particles.empty());
    iParticleShow(hidden);
    // Hiding stops only the drawing: the particles emitted meanwhile exist, 13 asked for and
    // capped at 10. The fixture's system is shown but empty and takes no entry, so live() sees
    // this one.
    EXPECT_EQ(live(), 10u);
}

} // namespace
} // namespace enginetest
