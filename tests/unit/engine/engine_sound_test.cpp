// Sounds headless: playing follows the (virtual) clock, starts are traced per frame.
#include "engine_fixture.h"

namespace enginetest {
namespace {

// Checks sound playback against the frame clock: how long a sound counts as playing, what starting
// it again does, and which starts the engine reports for a frame. The fixture writes a 0.1 s wave
// before opening the engine and loads it under another spelling, so path lookup must ignore case
// and accept backslashes. Most tests start sounds inside a frame and then count or run frames.
class Sound : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        writeFile("sound/Short.WAV", silentWav(0.1)); // about 8 frames of 13 ms
        writeFile("sound/bad.wav", std::string("RIFF----WAVEjunk"));
        open();
        sound_ = iSoundCreate("sound\\short.wav", 0);
        ASSERT_NE(sound_, 0);
    }
    // Frames until the sound stops (at most 100).
    int framesUntilSilent() {
        int n = 0;
        // The limit turns a sound that never ends into a wrong count instead of a hang.
        while (iSoundPlaying(sound_) && n < 100) {
            frame();
            ++n;
        }
        return n;
    }
    iHandle sound_ = 0;
};

TEST_F(Sound, PlaysForItsLengthThenStops) {
    EXPECT_EQ(iSoundPlaying(sound_), 0);
    frame([&] { iSoundPlayNow(sound_, 0); });
    EXPECT_EQ(iSoundPlaying(sound_), 1);
    // Seven frames make 91 ms, still short of 100; the eighth reaches 104.
    EXPECT_EQ(framesUntilSilent(), 8) << "0.1 s: the eighth 13 ms frame later it has finished";
}

TEST_F(Sound, PlayLeavesARunningSoundWhilePlayNowRestartsIt) {
    frame([&] { iSoundPlay(sound_, 0); });
    for (int i = 0; i < 4; ++i)
        frame();
    frame([&] { iSoundPlay(sound_, 0); });
    EXPECT_TRUE(iEngineSoundsStarted().empty()) << "already playing: not started again";
    // Five frames, 65 ms, had already passed since the first start, so three more finish it; a
    // restart would have needed eight.
    EXPECT_EQ(framesUntilSilent(), 3);
    frame([&] { iSoundPlay(sound_, 0); });
    for (int i = 0; i < 4; ++i)
        frame();
    frame([&] { iSoundPlayNow(sound_, 0); });
    EXPECT_EQ(iEngineSoundsStarted().size(), 1u);
    EXPECT_EQ(framesUntilSilent(), 8);
}

TEST_F(Sound, LoopingPlaysUntilStopped) {
    frame([&] { iSoundPlayNow(sound_, -1); });
    // 650 ms, more than six times the length of the wave.
    for (int i = 0; i < 50; ++i)
        frame();
    EXPECT_EQ(iSoundPlaying(sound_), 1);
    iSoundStop(sound_, 0);
    EXPECT_EQ(iSoundPlaying(sound_), 0);
}

TEST_F(Sound, StartsAreTracedUntilTheNextFrameBegins) {
    const iHandle copy = iSoundCreate("SOUND\\Short.wav", 0);
    ASSERT_NE(copy, 0);
    iCoreRunBegin();
    iSoundVolumeSet(sound_, 2.5f);
    iSoundPlayNow(sound_, 0);
    iSoundPlayNow(copy, 0);
    iCoreRunEnd();
    // The trace keeps play order and the path as spelled at creation, even though both handles
    // come from one file.
    const std::vector<std::string> expected{"sound\\short.wav", "SOUND\\Short.wav"};
    EXPECT_EQ(iEngineSoundsStarted(), expected);
    frame();
    EXPECT_TRUE(iEngineSoundsStarted().empty());
}

TEST_F(Sound, UnreadableWaveGivesNoHandle) {
    EXPECT_EQ(iSoundCreate("sound\\bad.wav", 0), 0);
}

// Music-sized files are streamed: their length comes from the header alone, and one plays at a time.
TEST_F(Sound, LongTracksKeepTheirLengthAndPlayOneAtATime) {
    writeFile("sound/track1.wav", silentWav(70)); // 1.1 MB at 8 kHz, 16-bit mono
    writeFile("sound/track2.wav", silentWav(70));
    const iHandle first = iSoundCreate("sound\\track1.wav", 0), second = iSoundCreate("sound\\track2.wav", 0);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    frame([&] { iSoundPlayNow(first, 0); });
    // 1.3 s is well past the short wave's end but a small part of the track.
    for (int i = 0; i < 100; ++i)
        frame();
    EXPECT_EQ(iSoundPlaying(first), 1) << "70 s long, not cut to the header's few bytes";
    frame([&] {
        iSoundPlayNow(sound_, 0);
        iSoundPlayNow(second, -1);
    });
    EXPECT_EQ(iSoundPlaying(first), 0) << "the second track replaces the first";
    EXPECT_EQ(iSoundPlaying(second), 1);
    // The effect started in the same frame as the second track, so replacing a track must not
    // silence it.
    EXPECT_EQ(iSoundPlaying(sound_), 1) << "effects play beside a track";
    iSoundStop(second, 0);
    EXPECT_EQ(iSoundPlaying(second), 0);
}

} // namespace
} // namespace enginetest
