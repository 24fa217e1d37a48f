// Full screen's stretch on the CPU, 800 x 600 to 1440 x 1080 (a 1920 x 1080 desktop): the device's own
// bilinear stretch against SDL's, which full screen used before. Pinned to one core the first is the
// figure a picture pays in full screen with a software rasteriser.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/backend/gl/picture_stretch.h"

namespace {

constexpr int kFromWidth = 800, kFromHeight = 600, kToWidth = 1440, kToHeight = 1080;

std::vector<uint8_t> picture() {
    std::vector<uint8_t> pixels(size_t(kFromWidth) * kFromHeight * 4);
    std::mt19937 random(1);
    for (uint8_t& p : pixels)
        p = uint8_t(random());
    return pixels;
}

void Ours(benchmark::State& state) {
    const std::vector<uint8_t> from = picture();
    std::vector<uint8_t> to(size_t(kToWidth) * kToHeight * 4);
    eng::gl::PictureStretch stretch;
    for (auto _ : state) {
        stretch.stretch(from.data(), kFromWidth, kFromHeight, kFromWidth * 4, to.data(), kToWidth, kToHeight,
                        kToWidth * 4);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(Ours)->Unit(benchmark::kMillisecond);

void Sdl(benchmark::State& state) {
    std::vector<uint8_t> from = picture();
    std::vector<uint8_t> to(size_t(kToWidth) * kToHeight * 4);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(from.data(), kFromWidth, kFromHeight, 32,
                                                             kFromWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(to.data(), kToWidth, kToHeight, 32, kToWidth * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : state) {
        SDL_SoftStretchLinear(source, nullptr, target, nullptr);
        benchmark::DoNotOptimize(to.data());
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
}
BENCHMARK(Sdl)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
