// The SDL2_mixer sound device, heard through SDL's file-writing and silent drivers.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "render_support.h"

namespace {

// A mono 16-bit WAV of a 440 Hz tone.
std::vector<uint8_t> sineWav(double seconds, int rate = 22050, int amplitude = 12000) {
    const auto samples = uint32_t(seconds * rate);
    std::vector<uint8_t> out;
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    };
    const auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    put(36 + samples * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(uint32_t(rate), 4);
    put(uint32_t(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i)
        put(uint32_t(uint16_t(int16_t(amplitude * std::sin(2 * M_PI * 440 * i / rate)))), 2);
    return out;
}

// Polls until the sound ends; the mixer runs in real time, so this bounds the wait, not the speed.
bool waitUntilSilent(const eng::AudioDevice& audio, uint32_t sound) {
    // At most 500 waits of 10 ms, about five seconds, so a sound that never ends fails the test
    // instead of hanging it.
    for (int i = 0; i < 500 && audio.playing(sound); ++i)
        SDL_Delay(10);
    return !audio.playing(sound);
}

// Each test gets a fresh, unopened device, because the driver variables must be set before open()
// for SDL to see them.
class AudioTest : public testing::Test {
protected:
    // The device goes first, while its driver settings still stand; the variables belong to the
    // whole process and would otherwise carry into later tests.
    void TearDown() override {
        audio.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    render_test::TempDir dir;
    std::unique_ptr<eng::AudioDevice> audio = eng::makeSdlAudioDevice();
};

TEST_F(AudioTest, ToneReachesTheDiskOutput) {
    const std::string output = dir.file("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    ASSERT_TRUE(audio->open());
    const uint32_t tone = audio->load(sineWav(0.25));
    ASSERT_NE(tone, 0u);
    EXPECT_NEAR(audio->duration(tone), 0.25, 0.01);
    audio->play(tone, false, 1.0f);
    EXPECT_TRUE(audio->playing(tone));
    EXPECT_TRUE(waitUntilSilent(*audio, tone));
    // Closing first lets the disk driver finish the file before it is read back.
    audio->close();

    std::ifstream in(output, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    // Silent signed samples are zero bytes, so non-zero ones show the tone; a tenth is enough
    // because silence may surround it.
    size_t loud = 0;
    for (char b : bytes)
        loud += b != 0;
    EXPECT_GT(loud, bytes.size() / 10) << bytes.size() << " bytes written";
}

// The interleaved 16-bit samples the disk driver wrote.
std::vector<int16_t> samplesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// Twelve loud tones at once at full volume sum to four times full scale: the mix is held under full
// scale instead of clipped, while one tone alone comes out at its own level. The output runs at 44.1 kHz.
TEST_F(AudioTest, CrowdedMixIsLimitedNotClippedAndASingleSoundKeepsItsLevel) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    const struct {
        int voices;
        int lowestPeak, highestPeak;
    } cases[] = {{1, 11800, 12200}, {12, 20000, 32766}};
    for (const auto& c : cases) {
        const std::string output = dir.file("mix" + std::to_string(c.voices) + ".raw");
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        ASSERT_TRUE(audio->open());
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
        EXPECT_EQ(frequency, 44100);
        std::vector<uint32_t> tones;
        for (int v = 0; v < c.voices; ++v)
            tones.push_back(audio->load(sineWav(0.4, 22050, 12000 + v)));
        for (uint32_t t : tones)
            audio->play(t, false, 1.0f);
        EXPECT_TRUE(waitUntilSilent(*audio, tones.back()));
        audio->close();
        int peak = 0;
        size_t clipped = 0;
        for (int16_t sample : samplesOf(output)) {
            peak = std::max(peak, std::abs(int(sample)));
            clipped += sample >= 32767 || sample <= -32767;
        }
        EXPECT_EQ(clipped, 0u) << c.voices << " voices";
        EXPECT_GE(peak, c.lowestPeak) << c.voices << " voices";
        EXPECT_LE(peak, c.highestPeak) << c.voices << " voices";
    }
}

// Sounds loaded from the same bytes share their decoded samples; two files of the same length that
// differ only in their samples stay two sounds, each heard whole at its own level.
TEST_F(AudioTest, FilesOfOneLengthKeepTheirOwnSamples) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    const std::string output = dir.file("two.raw");
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    ASSERT_TRUE(audio->open());
    const uint32_t quiet = audio->load(sineWav(0.3, 22050, 4000));
    const uint32_t quietAgain = audio->load(sineWav(0.3, 22050, 4000));
    const uint32_t loud = audio->load(sineWav(0.3, 22050, 12000));
    ASSERT_NE(quiet, 0u);
    ASSERT_NE(loud, 0u);
    EXPECT_NEAR(audio->duration(loud), 0.3, 0.01);
    EXPECT_DOUBLE_EQ(audio->duration(quietAgain), audio->duration(quiet));
    audio->play(loud, false, 1.0f);
    EXPECT_TRUE(waitUntilSilent(*audio, loud));
    audio->close();
    int peak = 0;
    size_t sounding = 0;
    for (int16_t sample : samplesOf(output)) {
        peak = std::max(peak, std::abs(int(sample)));
        sounding += std::abs(int(sample)) > 2000;
    }
    EXPECT_GE(peak, 11800);
    EXPECT_LE(peak, 12200);
    // 0.3 s at 44.1 kHz in two channels, of which a sine spends about 83 % above a sixth of its peak.
    EXPECT_GT(sounding, size_t(0.3 * 44100 * 2 * 0.75));
}

// A sound card that is not there: the sound library's own complaints stay off the terminal (the game says
// in one line of its own that it plays silently).
TEST_F(AudioTest, MissingCardKeepsTheSoundLibrarysComplaintsQuiet) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "hw:NoSuchCard", 1);
    testing::internal::CaptureStderr();
    const bool opened = audio->open();
    audio->close();
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("AUDIODEV");
    EXPECT_TRUE(opened) << "the silent output stands in";
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}

TEST_F(AudioTest, MissingDeviceFallsBackToSilentPlayback) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(audio->open());
    const uint32_t a = audio->load(sineWav(0.2)), b = audio->load(sineWav(0.2));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    audio->play(a, true, 2.0f);
    audio->play(b, false, 0.5f);
    EXPECT_TRUE(audio->playing(a));
    EXPECT_TRUE(audio->playing(b));
    audio->stop(b); // stops only its own voice
    EXPECT_FALSE(audio->playing(b));
    EXPECT_TRUE(audio->playing(a));
    audio->play(a, true, 1.0f); // restarts rather than adding a second voice
    audio->stop(a);
    EXPECT_FALSE(audio->playing(a));
}

TEST_F(AudioTest, ManyOverlappingSoundsKeepTheirVoices) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio->open());
    const std::vector<uint8_t> wav = sineWav(1.0);
    std::vector<uint32_t> sounds;
    // The same bytes are loaded 80 times, far beyond SDL_mixer's default of 8 channels; one-second
    // tones are long enough to be still playing when checked.
    for (int i = 0; i < 80; ++i)
        sounds.push_back(audio->load(wav));
    for (uint32_t s : sounds)
        audio->play(s, false, 1.0f);
    for (uint32_t s : sounds)
        EXPECT_TRUE(audio->playing(s)) << s;
}

TEST_F(AudioTest, StreamedTracksPlayOneAtATimeBesideEffects) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio->open());
    const std::string file = dir.file("track.wav");
    {
        const std::vector<uint8_t> wav = sineWav(2.0);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before loadStream is given its name.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
    }
    // Two handles on one file: replacing a track must go by handle, not by path.
    const uint32_t first = audio->loadStream(file, 2.0), second = audio->loadStream(file, 2.0);
    const uint32_t effect = audio->load(sineWav(1.0));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(audio->loadStream(dir.file("missing.wav"), 1.0), 0u);
    EXPECT_DOUBLE_EQ(audio->duration(first), 2.0);
    audio->play(first, true, 0.5f);
    audio->play(effect, false, 1.0f);
    EXPECT_TRUE(audio->playing(first));
    audio->play(second, false, 1.0f);
    EXPECT_FALSE(audio->playing(first)) << "the second track replaces the first";
    EXPECT_TRUE(audio->playing(second));
    EXPECT_TRUE(audio->playing(effect)) << "effects keep their own voices";
    audio->stop(first); // not playing: leaves the second alone
    EXPECT_TRUE(audio->playing(second));
    audio->stop(second);
    EXPECT_FALSE(audio->playing(second));
    EXPECT_TRUE(audio->playing(effect));
}

TEST_F(AudioTest, BadFilesAndUnknownHandlesAreHarmless) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(audio->load(sineWav(0.1)), 0u); // not open yet
    ASSERT_TRUE(audio->open());
    EXPECT_EQ(audio->load({}), 0u);
    EXPECT_EQ(audio->load({'R', 'I', 'F', 'F', 1, 2, 3}), 0u);
    // 0 is what a failed load returns; 1 and 42 were never handed out, as every load so far has
    // failed.
    for (uint32_t handle : {0u, 1u, 42u}) {
        audio->play(handle, true, 1);
        audio->stop(handle);
        audio->setVolume(handle, 0.5f);
        EXPECT_FALSE(audio->playing(handle));
        EXPECT_EQ(audio->duration(handle), 0);
    }
    const uint32_t tone = audio->load(sineWav(0.1));
    audio->close();
    EXPECT_FALSE(audio->playing(tone));
    ASSERT_TRUE(audio->open()); // the restart cycle: handles of the old run are gone
    EXPECT_EQ(audio->duration(tone), 0);
}

} // namespace
