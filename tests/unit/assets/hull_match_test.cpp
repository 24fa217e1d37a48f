// Every body the game makes collides where its model is drawn: the hull it loads spans, on each axis,
// nearly the same box as the meshes that ride it (at the size the game draws them), so a shot that
// visibly hits, hits, and one that visibly misses, misses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/spg.h"
#include "formats/xfile.h"
#include "game_kinds/kinds.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const std::string& rel) {
    std::ifstream f(fs::path(NV_GAME_DIR) / rel, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

struct Box {
    std::array<float, 3> lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    void add(const std::array<float, 3>& p, float scale) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a] * scale);
            hi[a] = std::max(hi[a], p[a] * scale);
        }
    }
};

struct Body {
    std::string hull;  // the collision model the game loads
    std::string model; // the model whose parts ride the body
    float drawnScale;  // the scale the game gives those parts
};

std::vector<Body> gameBodies() {
    std::vector<Body> bodies;
    for (int n = 1; n <= 4; ++n)
        bodies.push_back(
            {"data/Ship#" + std::to_string(n) + "_.spg", "data/Ship#" + std::to_string(n) + ".x", 1});
    for (int k = 1; k <= game_kinds::kEnemyKindCount; ++k) {
        const std::string name = std::string("data/") + game_kinds::kEnemyModelPrefix + std::to_string(k);
        bodies.push_back({name + "_.spg", name + ".x", 1});
    }
    for (int k = 1; k <= 8; ++k)
        bodies.push_back({"data/Wall" + std::to_string(k) + "_.spg", "data/Wall" + std::to_string(k) + ".x",
                          k >= 7 ? 0.5f : 1});
    for (const game_kinds::BonusKind& b : game_kinds::kBonusKinds) // the prizes share one hull
        bodies.push_back({std::string("data/") + b.Hull + "_.spg", std::string("data/") + b.Name + ".x", 1});
    return bodies;
}

TEST(HullMatch, EveryBodyCollidesWhereItIsDrawn) {
    for (const Body& b : gameBodies()) {
        const auto hull = eng::parseSpg(readFile(b.hull));
        const auto model = eng::parseX(readFile(b.model));
        ASSERT_TRUE(hull) << b.hull;
        ASSERT_TRUE(model) << b.model;
        Box solid, drawn;
        for (const auto& h : hull->hulls)
            for (const auto& p : h)
                solid.add(p, 1);
        for (const auto& part : model->parts)
            for (const auto& p : part.positions)
                drawn.add(p, b.drawnScale);
        for (int a = 0; a < 3; ++a) {
            const float extent = drawn.hi[a] - drawn.lo[a];
            const float slack = std::max(2.0f, 0.15f * extent); // flames, glows and thin trim draw outside
            EXPECT_NEAR(solid.lo[a], drawn.lo[a], slack) << b.hull << " on " << b.model << ", axis " << a;
            EXPECT_NEAR(solid.hi[a], drawn.hi[a], slack) << b.hull << " on " << b.model << ", axis " << a;
        }
    }
}

} // namespace
