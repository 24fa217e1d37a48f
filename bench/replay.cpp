// Replays: what recording one frame costs, and how large a ten-minute game's replay is (a player's input
// as it comes: keys held for a while, the pointer jittering, frames of uneven length at 60 Hz).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "state/replay_file.h"

namespace {

constexpr int kTenMinutesAt60Hz = 10 * 60 * 60;

// A frame of live play: fire held in bursts, a steering key changing every half second or so, the pointer
// moved now and then, the frame's length jittering around 16.7 ms.
struct LivePlayer {
    std::mt19937 random{11};
    replay::Input input;
    int32_t micros = 16'667;

    void next() {
        std::uniform_int_distribution<int> percent(0, 99);
        if (percent(random) < 3) input.keys[57] ^= replay::kHeld;
        if (percent(random) < 4) input.keys[200 + 3 * (percent(random) % 4)] ^= replay::kHeld;
        if (percent(random) < 10) input.mouseX = static_cast<float>(percent(random)) / 100;
        if (percent(random) < 10) input.cursorDx = percent(random) - 50;
        micros = 16'667 + percent(random) * 8 - 400;
    }
};

// A frame's recording as the game does it, over a ten-minute game's input made beforehand.
void BM_RecordFrame(benchmark::State& state) {
    std::vector<std::pair<int32_t, replay::Input>> game;
    LivePlayer player;
    for (int f = 0; f < kTenMinutesAt60Hz; ++f) {
        player.next();
        game.emplace_back(player.micros, player.input);
    }
    replay::FrameWriter writer;
    writer.reserve(2u << 20);
    size_t f = 0;
    for (auto _ : state) {
        if (f == game.size()) f = 0, writer.clear();
        writer.add(game[f].first, game[f].second);
        ++f;
    }
}

void BM_TenMinuteReplay(benchmark::State& state) {
    replay::Replay r;
    for (auto _ : state) {
        replay::FrameWriter writer;
        LivePlayer player;
        for (int f = 0; f < kTenMinutesAt60Hz; ++f) {
            player.next();
            writer.add(player.micros, player.input);
        }
        r.frameCount = writer.frames();
        r.frames = writer.bytes();
        benchmark::DoNotOptimize(replay::Encode(r));
    }
    state.counters["frame_KB"] = static_cast<double>(r.frames.size()) / 1024;
    state.counters["file_KB"] = static_cast<double>(replay::Encode(r).size()) / 1024;
}

} // namespace

BENCHMARK(BM_RecordFrame)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TenMinuteReplay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
