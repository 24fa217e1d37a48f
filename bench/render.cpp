// Frame time of the OpenGL device on a busy, game-like picture at 800 x 600: about 150 textured lit
// meshes of a few hundred triangles over a ground plane, 2 000 particles in 40 batches and 30 lines of
// text (600 glyph quads). Run under SDL's offscreen driver with Mesa's software rasteriser; the target
// is a median of at most 12 ms per frame. NV_BENCH_SCREENSHOT=<file.png> keeps a picture of the frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>

#include "engine/devices/device.h"

namespace {

// Doubles as the half turn in sphere() and, divided by 360, as the step from a full angle in
// degrees to half of it in radians in perspective().
constexpr float kPi = 3.14159265f;

struct V3 {
    float x, y, z;
};
V3 sub(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// Order matters: x cross y gives z, and swapping the arguments flips the result. lookAt() relies
// on this for its right and up axes.
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The vector must not be zero, or the division yields NaNs that spread into the matrix built from
// it.
V3 unit(V3 a) {
    const float l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// Right-handed OpenGL view looking from eye at target, y up.
eng::Mat4 lookAt(V3 eye, V3 target) {
    // The view must not run straight up or down, since its cross product with the y axis would
    // then be zero. The up vector needs no unit(), because s and f are already perpendicular and
    // of length one.
    const V3 f = unit(sub(target, eye)), s = unit(cross(f, {0, 1, 0})), u = cross(s, f);
    eng::Mat4 m;
    // Stored column by column: each group of four is one column, and the last holds the eye's
    // offset turned into view axes.
    const float values[16] = {s.x, u.x, -f.x, 0, s.y,          u.y,          -f.y,        0,
                              s.z, u.z, -f.z, 0, -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
    std::copy(std::begin(values), std::end(values), m.m);
    return m;
}

eng::Mat4 perspective(float fovY, float aspect, float n, float f) {
    // Dividing by 360 rather than 180 halves the angle as it converts it: 60 degrees gives 1 /
    // tan(30 degrees), about 1.73.
    const float t = 1.0f / std::tan(fovY * kPi / 360.0f);
    eng::Mat4 m;
    // The -1 puts the distance in front of the eye into w. Depth at n then comes out as -1 and at
    // f as 1, so n must be above zero and differ from f.
    const float values[16] = {t / aspect,          0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0,
                              2 * f * n / (n - f), 0};
    std::copy(std::begin(values), std::end(values), m.m);
    return m;
}

// Scales evenly, turns about the y axis by `turn` radians, then moves to p. The even scale keeps
// normals at right angles to the surface.
eng::Mat4 place(V3 p, float scale, float turn) {
    eng::Mat4 m;
    const float c = std::cos(turn) * scale, s = std::sin(turn) * scale;
    const float values[16] = {c, 0, -s, 0, 0, scale, 0, 0, s, 0, c, 0, p.x, p.y, p.z, 1};
    std::copy(std::begin(values), std::end(values), m.m);
    return m;
}

// A unit sphere of rings x segments quads: 2 * rings * segments triangles.
eng::GeometryData sphere(int rings, int segments) {
    eng::GeometryData g;
    for (int r = 0; r <= rings; ++r) {
        const float v = float(r) / rings, phi = v * kPi;
        // One column more than there are segments: the last repeats the first one's positions with
        // u = 1, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / segments, theta = u * 2 * kPi;
            const float x = std::sin(phi) * std::cos(theta), y = std::cos(phi),
                        z = std::sin(phi) * std::sin(theta);
            // Eight floats a vertex: position, normal, texture coordinates. On a unit sphere the
            // position is its own normal.
            g.vertices.insert(g.vertices.end(), {x, y, z, x, y, z, u, v});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // a is a corner on this ring and b the one below it. With 14 segments a row has 15
            // vertices, so r = 1, s = 2 gives a = 17, b = 32 and the triangles 17, 32, 18 and 18,
            // 32, 33, clockwise seen from outside.
            const auto a = uint32_t(r * (segments + 1) + s), b = a + uint32_t(segments + 1);
            g.indices.insert(g.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return g;
}

eng::GeometryData ground() {
    eng::GeometryData g;
    // A flat square two units wide, facing up; texture coordinates run to 8 instead of 1. The
    // indices below go clockwise seen from above, matching the sphere's winding.
    g.vertices = {-1, 0, -1, 0, 1, 0, 0, 0, 1,  0, -1, 0, 1, 0, 8, 0,
                  1,  0, 1,  0, 1, 0, 8, 8, -1, 0, 1,  0, 1, 0, 0, 8};
    g.indices = {0, 1, 2, 0, 2, 3};
    return g;
}

eng::TextureData texture(int side, bool round) {
    eng::TextureData t;
    t.width = t.height = side;
    t.mipLevels = 0;
    t.mips.emplace_back(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* p = t.mips[0].data() + (size_t(y) * side + x) * 4;
            // Measured from the texel's centre, which keeps the spot symmetric: at side 32 the
            // four middle texels all get alpha 243.
            const float dx = (x + 0.5f) / side - 0.5f, dy = (y + 0.5f) / side - 0.5f;
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = round ? 255 : (check ? 200 : 90);
            p[1] = round ? 220 : (check ? 180 : 60);
            p[2] = round ? 120 : (check ? 160 : 40);
            // Alpha falls to zero half a side from the centre. The corners lie farther out, and
            // max() keeps their negative value from reaching the unsigned conversion.
            p[3] = round ? uint8_t(255 * std::max(0.0f, 1 - 2 * std::sqrt(dx * dx + dy * dy))) : 255;
        }
    }
    return t;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The frame's texture and geometry handles come from this device, so the two travel together. A
// null device means that it could not be opened.
struct Scene {
    std::unique_ptr<eng::RenderDevice> device;
    eng::RenderFrame frame;
};

Scene buildScene() {
    // The final 0 keeps a driver already set in the environment. This has to come before open(),
    // where the video driver is needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Scene scene;
    scene.device = eng::makeGlRenderDevice();
    if (!scene.device->open(nullptr, {})) return {};
    eng::RenderDevice& d = *scene.device;
    const uint32_t hull = d.createTexture(texture(128, false)), spark = d.createTexture(texture(32, true));
    const uint32_t font = d.createTexture(texture(256, false));
    const uint32_t ball = d.createGeometry(sphere(12, 14)), floor = d.createGeometry(ground());

    eng::RenderFrame& f = scene.frame;
    f.view = lookAt({0, 100, 0}, {0, 0, -600});
    f.projection = perspective(60, 4.0f / 3.0f, 1, 10000);
    const float light[3] = {-0.577f, -0.577f, -0.577f};
    std::copy(std::begin(light), std::end(light), f.lightDirection);
    f.lightColor[3] = 0.3f;
    // A fixed seed, so repeated runs of one build draw the same picture.
    std::mt19937 random(7);
    // From here on `unit` is this distribution and hides the vector function of the same name.
    std::uniform_real_distribution<float> across(-300, 300), height(0, 150), depth(-600, -200), unit(0, 1);

    eng::DrawMesh plane;
    plane.geometry = floor;
    plane.indexCount = 6;
    plane.texture = hull;
    plane.world = place({0, -60, -600}, 1200, 0);
    f.meshes.push_back(plane);
    for (int i = 0; i < 149; ++i) {
        eng::DrawMesh m;
        m.geometry = ball;
        // Must agree with sphere(12, 14) above: 1008 indices, or 336 triangles.
        m.indexCount = 12 * 14 * 6;
        m.texture = hull;
        m.world =
            place({across(random), height(random), depth(random)}, 8 + 12 * unit(random), unit(random) * 6);
        m.priority = i % 3;
        // Fifteen of the 149 balls are half transparent; they write no depth, so they cannot hide
        // what is drawn behind them later.
        if (i % 10 == 0) {
            m.blend = true;
            m.diffuse[3] = 0.5f;
            m.depthWrite = false;
        }
        f.meshes.push_back(m);
    }
    for (int b = 0; b < 40; ++b) {
        eng::ParticleBatch batch;
        batch.texture = spark;
        batch.additive = true;
        // A missile's trail or an exhaust: 50 puffs strung out behind a point on the ship or enemy plane.
        const V3 head{across(random), height(random), b % 2 ? -350.0f : -200.0f};
        for (int p = 0; p < 50; ++p) {
            batch.particles.push_back(
                {{head.x + 3.0f * p, head.y + 4 * unit(random), head.z + 4 * unit(random)},
                 {15, 15},
                 {1, unit(random), 0.2f, 0.8f}});
        }
        f.particles.push_back(std::move(batch));
    }
    for (int line = 0; line < 30; ++line) {
        for (int c = 0; c < 20; ++c) {
            eng::DrawQuad q;
            q.texture = font;
            // Text runs from x = -15 in steps of 0.6, leaving gaps of 0.1. y0 is the upper edge
            // and lines go downwards.
            q.x0 = -15 + c * 0.6f;
            q.x1 = q.x0 + 0.5f;
            q.y0 = 11.5f - line * 0.75f;
            q.y1 = q.y0 - 0.7f;
            // Glyphs come from a row of 16 cells, starting over after the last: c = 17 takes the
            // second cell.
            q.u0 = (c % 16) / 16.0f;
            q.u1 = q.u0 + 1 / 16.0f;
            q.v1 = 1 / 16.0f;
            f.overlay.push_back(q);
        }
    }
    return scene;
}

void BM_BusyFrame(benchmark::State& state) {
    Scene scene = buildScene();
    if (!scene.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    // The argument picks the parts drawn: 1 meshes, 2 particles, 4 text; 7 is the whole picture.
    const int64_t parts = state.range(0);
    // Parts are removed from a copy before timing starts, so the loop measures drawing alone.
    eng::RenderFrame frame = scene.frame;
    if (!(parts & 1)) frame.meshes.clear();
    if (!(parts & 2)) frame.particles.clear();
    if (!(parts & 4)) frame.overlay.clear();
    std::vector<double> frames;
    // Read after the scene is built, which leaves setup out of the CPU figure.
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.device->draw(frame);
        glFinish(); // count the rasteriser's work, not just the queueing of it
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        frames.push_back(took.count() * 1000);
    }
    // CPU time of every thread (the rasteriser's too) per frame: steadier than wall time on a busy machine.
    state.counters["cpu_ms_per_frame"] =
        frames.empty() ? 0 : (processCpuSeconds() - cpuStart) * 1000 / frames.size();
    // Sorting waits until the CPU counter is taken. With an even count the median is the upper of
    // the middle two.
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["meshes"] = double(frame.meshes.size());
    // The 50 repeats the puffs per batch in buildScene() and must change with it.
    state.counters["particles"] = double(frame.particles.size() * 50);
    state.counters["overlay_quads"] = double(frame.overlay.size());
    if (const char* path = std::getenv("NV_BENCH_SCREENSHOT"); path && parts == 7)
        scene.device->screenshot(path);
}
// Argument 0 draws an empty frame, a base cost for comparing the others. Manual time makes the
// library report what SetIterationTime() was given.
BENCHMARK(BM_BusyFrame)
    ->Arg(7)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
