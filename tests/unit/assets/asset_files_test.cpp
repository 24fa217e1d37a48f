// The generated game tree: every file the game loads is there and reads back through the engine's own
// parsers with the content the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/image.h"
#include "formats/spg.h"
#include "formats/wid.h"
#include "formats/xfile.h"
#include "game_kinds/kinds.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so a missing asset shows up as
// a failed size check or parse in the caller.
std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

fs::path game(const std::string& rel) {
    return fs::path(NV_GAME_DIR) / rel;
}

// A game path ("sound\\9.wav") as a path in the game folder.
std::string gamePath(const char* windowsPath) {
    std::string s = windowsPath;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string enemyFile(int kind, const char* suffix) {
    return std::string("data/") + game_kinds::kEnemyModelPrefix + std::to_string(kind) + suffix;
}

// Little-endian: bytes 10 02 00 00 (hex) give 0x210, or 528. Each byte is widened before its shift
// so that a high top byte cannot land in an int's sign bit. There is no range check here; the
// caller has to know that at + 3 is inside the buffer.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

struct PackCase {
    const char* file;
    // Indices the screens load. Gaps in a list are entries this test does not look at.
    std::vector<int> used;
};

// Both ends are included: range(5, 10) gives six numbers. With a greater than b the result is
// empty.
std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i)
        v.push_back(i);
    return v;
}

// Appends the lists in the order given, without sorting or dropping duplicates.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

class Packs : public ::testing::TestWithParam<PackCase> {};

// Each index a screen loads holds a complete picture: the table entry at 8 * index points inside the file
// and the block decodes to a picture of real size.
TEST_P(Packs, EveryUsedIndexDecodes) {
    const PackCase& c = GetParam();
    auto bytes = readFile(game(c.file));
    // Eight bytes are one table entry, an offset and a size, the least needed to read the first
    // offset below.
    ASSERT_GE(bytes.size(), 8u) << c.file;
    // A first offset of 168 means 168 / 8 = 21 entries, just enough for range(0, 20).
    size_t entries = u32(bytes, 0) / 8; // the first block begins right after the table
    for (int i : c.used) {
        ASSERT_LT(size_t(i), entries) << c.file << " has no entry " << i;
        uint32_t off = u32(bytes, 8 * size_t(i)), size = u32(bytes, 8 * size_t(i) + 4);
        // The sum is made in size_t because 32 bits could wrap: 0xFFFFFFF0 + 0x20 would come out
        // as 0x10 and pass.
        ASSERT_LE(size_t(off) + size, bytes.size()) << c.file << " #" << i;
        // The decoder gets a copy of this block alone, so a picture that needs bytes beyond its
        // stated size cannot borrow them from the next one.
        std::vector<uint8_t> block(bytes.begin() + off, bytes.begin() + off + size);
        std::string err;
        auto img = eng::decodeImage(block, &err);
        ASSERT_TRUE(img) << c.file << " #" << i << ": " << err;
        EXPECT_GE(img->width, 16) << c.file << " #" << i;
        EXPECT_GE(img->height, 16) << c.file << " #" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Packs,
    ::testing::Values(PackCase{"data/MainMenu.dat", range(0, 20)},
                      PackCase{"data/OptMenu.dat", join({range(0, 3),
                                                         range(5, 10),
                                                         {12, 13, 15, 16},
                                                         range(18, 20),
                                                         {22},
                                                         range(24, 27),
                                                         range(29, 34),
                                                         range(37, 41)})},
                      PackCase{"data/StartGame.dat", range(0, 22)},
                      PackCase{"data/Forms.dat",
                               join({range(1, 7), range(16, 25), {27, 28, 30, 31, 46}, range(48, 51), {54}})},
                      PackCase{"data/Loading.dat", range(0, 10)}));

TEST(Pictures, LooseTexturesDecodeAtTheirSizes) {
    struct Case {
        const char* file;
        // Lower bounds, not exact sizes: larger art still passes.
        int minW, minH;
    };
    const Case cases[] = {
        {"data/MenuZadnik.jpg", 800, 600},  {"data/Pause.png", 800, 600},  {"data/Game Over.png", 800, 600},
        {"data/Game panels.png", 200, 400}, {"data/cursor.png", 32, 32},   {"data/LPBBase.png", 16, 200},
        {"data/LPBShip.png", 16, 16},       {"data/Shild.png", 16, 16},    {"data/Manyo.png", 16, 16},
        {"data/Upgrade1.png", 16, 16},      {"data/Upgrade2.png", 16, 16}, {"data/Upgrade3.png", 16, 16},
        {"data/Over1.png", 400, 160},       {"data/Over2.png", 400, 160},  {"data/Over3.png", 400, 160},
        {"data/Over4.png", 400, 160},       {"data/Over5.png", 400, 160},  {"data/Over6.png", 400, 160}};
    for (const Case& c : cases) {
        std::string err;
        // The decoder is given no file name, so it has to tell JPEG from PNG by the bytes.
        auto img = eng::decodeImage(readFile(game(c.file)), &err);
        ASSERT_TRUE(img) << c.file << ": " << err;
        EXPECT_GE(img->width, c.minW) << c.file;
        EXPECT_GE(img->height, c.minH) << c.file;
    }
}

TEST(Pictures, ParticleIsASoftWhiteDotWithMips) {
    std::string err;
    auto dds = eng::decodeDds(readFile(game("data/particle_clot.dds")), &err);
    ASSERT_TRUE(dds) << err;
    ASSERT_EQ(dds->format, eng::TextureData::Format::RGBA8);
    ASSERT_EQ(dds->width, 64);
    EXPECT_EQ(dds->mips.size(), 7u); // 64 down to 1
    const auto& px = dds->mips[0];
    // Four bytes a pixel with alpha last: (32, 32) is pixel 32 * 64 + 32 = 2080, so its alpha is
    // byte 8323. The fixed 64 and 4 hold only because the format and width were asserted above.
    auto alpha = [&](int x, int y) { return px[size_t(y * 64 + x) * 4 + 3]; };
    EXPECT_GT(alpha(32, 32), 240);
    EXPECT_EQ(alpha(0, 0), 0);
    // Sixteen pixels below the centre must already be fainter, which a hard-edged disc would fail.
    EXPECT_GT(alpha(32, 32), alpha(32, 48));
    EXPECT_EQ(px[size_t(32 * 64 + 32) * 4], 255); // white
}

// ---- models
struct ModelCase {
    std::string file;
    // The fewest parts the model may have; the upper limit of ten is checked for all models alike
    // in the test.
    size_t minParts;
    bool closed; // a solid whose faces should all point outward
};

std::vector<ModelCase> modelCases() {
    std::vector<ModelCase> v = {{"data/sprite.x", 1, false},   {"data/Kursor.x", 1, true},
                                {"data/Space.x", 1, false},    {"data/WerhPushka.x", 1, true},
                                {"data/NizPushka.x", 1, true}, {"data/OuterPushka.x", 1, true}};
    for (int k = 1; k <= 3; ++k)
        v.push_back({"data/Terra#" + std::to_string(k) + ".x", 1, false});
    for (int k = 1; k <= 4; ++k)
        v.push_back({"data/Ship#" + std::to_string(k) + ".x", 3, true});
    for (int k = 1; k <= game_kinds::kEnemyKindCount; ++k)
        v.push_back({enemyFile(k, ".x"), 2, true});
    for (int k = 1; k <= 8; ++k)
        v.push_back({"data/Wall" + std::to_string(k) + ".x", 1, true});
    for (const game_kinds::BonusKind& b : game_kinds::kBonusKinds)
        v.push_back({std::string("data/") + b.Name + ".x", 2, true});
    return v;
}

// Adds up the signed tetrahedra between the origin and each triangle, a . (b x c) / 6. For a =
// (1,0,0), b = (0,1,0), c = (0,0,1) that is +1/6; swapping b and c gives -1/6, so the sign tells
// the winding. The choice of origin cancels out only over a closed surface, so the result means
// nothing for an open sheet.
double signedVolume(const eng::XPart& p) {
    double v = 0;
    // Written as i + 2 < size so that an empty list runs no pass; size - 2 would wrap round in
    // unsigned arithmetic.
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
        const auto& a = p.positions[p.indices[i]];
        const auto& b = p.positions[p.indices[i + 1]];
        const auto& c = p.positions[p.indices[i + 2]];
        v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
              a[2] * (b[0] * c[1] - b[1] * c[0])) /
             6;
    }
    return v;
}

TEST(Models, EveryModelHasTheGamesPartsAndTexturesThatExist) {
    for (const ModelCase& c : modelCases()) {
        std::string err;
        auto m = eng::parseX(readFile(game(c.file)), &err);
        ASSERT_TRUE(m) << c.file << ": " << err;
        ASSERT_GE(m->parts.size(), c.minParts) << c.file;
        EXPECT_LE(m->parts.size(), 10u) << c.file << ": the game takes at most ten parts";
        for (const auto& p : m->parts) {
            ASSERT_FALSE(p.indices.empty()) << c.file << " " << p.name;
            // Normals and texture coordinates share the positions' index, so each list needs one
            // entry per vertex.
            EXPECT_EQ(p.normals.size(), p.positions.size()) << c.file;
            EXPECT_EQ(p.uvs.size(), p.positions.size()) << c.file;
            for (const auto& mt : p.materials)
                if (!mt.textureFile.empty()) {
                    // Texture names inside a model are relative to data/, not to the game folder.
                    // A material without a name is plain coloured and has nothing to look for.
                    EXPECT_TRUE(fs::exists(game("data/" + mt.textureFile))) << mt.textureFile;
                }
        }
    }
}

// Front faces are wound clockwise as seen from outside, so each solid part encloses a positive volume.
TEST(Models, SolidsAreWoundOutward) {
    for (const ModelCase& c : modelCases()) {
        // Open sheets such as the sprite and the terrain enclose no volume, so their sign would
        // prove nothing.
        if (!c.closed) continue;
        auto m = eng::parseX(readFile(game(c.file)));
        ASSERT_TRUE(m) << c.file;
        // Each part is measured alone, since a large correct part could hide a small inverted one
        // in a common sum.
        for (const auto& p : m->parts)
            EXPECT_GT(signedVolume(p), 0) << c.file << " part " << p.name;
    }
}

TEST(Models, SpriteIsTheUnitQuadFacingTheCamera) {
    auto m = eng::parseX(readFile(game("data/sprite.x")));
    ASSERT_TRUE(m);
    const auto& p = m->parts.at(0);
    // The bounds start inside out, so the first vertex replaces both.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const auto& v : p.positions)
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    EXPECT_FLOAT_EQ(hi[0] - lo[0], 1.6f);
    EXPECT_FLOAT_EQ(hi[1] - lo[1], 1.6f);
    for (const auto& n : p.normals)
        EXPECT_FLOAT_EQ(n[2], -1.0f);
    // the top-left corner shows the picture's top-left texel
    for (size_t i = 0; i < p.positions.size(); ++i)
        if (p.positions[i][0] < 0 && p.positions[i][1] > 0) {
            // Texture coordinates run down from the top, so the top-left corner is (0, 0); a
            // flipped v would draw sprites upside down.
            EXPECT_FLOAT_EQ(p.uvs[i][0], 0.0f);
            EXPECT_FLOAT_EQ(p.uvs[i][1], 0.0f);
        }
}

// The game puts each ship's engine flames at fixed offsets from its body; a nozzle must be there.
TEST(Models, ShipNozzlesSitWhereTheFlamesBurn) {
    struct Case {
        int ship;
        float x, y;
    };
    const Case cases[] = {{1, -40, 0}, {2, -25, 0}, {3, -30, -10}, {4, -30, -5}};
    for (const Case& c : cases) {
        auto m = eng::parseX(readFile(game("data/Ship#" + std::to_string(c.ship) + ".x")));
        ASSERT_TRUE(m);
        // Each ship is checked at two flame positions, mirrored across z = 0.
        for (float z : {-10.f, 10.f}) {
            float best = 1e9f;
            float maxX = -1e9f;
            for (const auto& p : m->parts)
                for (const auto& v : p.positions) {
                    // Distance from the flame to the nearest vertex of any part. For ship 1 at z =
                    // -10 the flame is at (-40, 0, -10), and a vertex at (-38, 1, -8) would be 3
                    // away, within the 6 allowed.
                    best = std::min(best, std::hypot(v[0] - c.x, v[1] - c.y, v[2] - z));
                    maxX = std::max(maxX, v[0]);
                }
            EXPECT_LT(best, 6.f) << "ship " << c.ship << " z " << z;
            EXPECT_GT(maxX, 35.f) << "ship " << c.ship << ": the nose points toward +x";
        }
    }
}

TEST(Collision, EveryBodyModelHasHulls) {
    std::vector<std::string> files;
    for (int k = 1; k <= 4; ++k)
        files.push_back("data/Ship#" + std::to_string(k) + "_.spg");
    for (int k = 1; k <= game_kinds::kEnemyKindCount; ++k)
        files.push_back(enemyFile(k, "_.spg"));
    for (int k = 1; k <= 8; ++k)
        files.push_back("data/Wall" + std::to_string(k) + "_.spg");
    for (const game_kinds::BonusKind& b : game_kinds::kBonusKinds)
        if (game_kinds::HasOwnHull(b)) files.push_back(std::string("data/") + b.Hull + "_.spg");
    for (const auto& f : files) {
        std::string err;
        auto s = eng::parseSpg(readFile(game(f)), &err);
        ASSERT_TRUE(s) << f << ": " << err;
        ASSERT_FALSE(s->hulls.empty()) << f;
        for (const auto& h : s->hulls)
            EXPECT_GE(h.size(), 4u) << f;
    }
}

// Walls 7 and 8 are drawn at half size while their bodies keep the collision model's size, so the hull
// must match the half-size picture: the beam is about 165 units long on screen, not 330.
TEST(Collision, HalfSizeWallsCollideAtTheSizeTheyAreSeen) {
    for (int k : {7, 8}) {
        auto s = eng::parseSpg(readFile(game("data/Wall" + std::to_string(k) + "_.spg")));
        ASSERT_TRUE(s);
        // The length is taken along x over all hulls together, so a wall made of several pieces
        // counts as one beam.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& h : s->hulls)
            for (const auto& p : h) {
                lo = std::min(lo, p[0]);
                hi = std::max(hi, p[0]);
            }
        // Accepts 153 to 177, so a hull left at the full 330 fails clearly.
        EXPECT_NEAR(hi - lo, 165, 12) << "wall " << k;
    }
}

TEST(Font, CoversPrintableAsciiWithTheGamesMetrics) {
    std::string err;
    auto f = eng::parseWid(readFile(game("data/_fontg/RedadUVO.wid")), &err);
    ASSERT_TRUE(f) << err;
    // The atlas is a PNG held inside the font file. Glyph rectangles are in its pixels, so the
    // size the font states must be the picture's real size.
    auto atlas = eng::decodeImage(f->atlasPng);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->width, f->atlasWidth);
    EXPECT_EQ(atlas->height, f->atlasHeight);
    for (uint32_t c = 32; c <= 126; ++c) {
        const eng::WidGlyph* g = f->find(c);
        ASSERT_NE(g, nullptr) << "code " << c;
        // Pixels divided by pixelsPerUnit give print units: at 40 pixels a unit, an advance of 24
        // is 0.6.
        EXPECT_NEAR(g->advance / f->pixelsPerUnit, 0.6, 0.02) << "code " << c; // one advance for every glyph
        EXPECT_LE(g->x + g->w, f->atlasWidth);
        EXPECT_LE(g->y + g->h, f->atlasHeight);
        // A space may have an empty rectangle, as it draws nothing.
        if (c != ' ') {
            EXPECT_GT(g->w * g->h, 0) << "code " << c;
        }
    }
    const eng::WidGlyph* h = f->find('H');
    // Two pixels of the rectangle are not counted as letter height: at 40 pixels a unit, a
    // 50-pixel rectangle gives 48 / 40 = 1.2.
    EXPECT_NEAR((h->h - 2) / f->pixelsPerUnit, 1.2, 0.1); // capitals about 1.2 print units tall
}

// Small prints sample the atlas's third and fourth levels (8 x 8 pixels a texel): a glyph that shared
// such a texel, or its filtering neighbour, with another would smudge into it.
TEST(Font, GlyphsKeepApartOnTheSmallPrintsLevels) {
    auto f = eng::parseWid(readFile(game("data/_fontg/RedadUVO.wid")));
    ASSERT_TRUE(f);
    for (const eng::WidGlyph& a : f->glyphs) {
        // Starting on a multiple of 8 puts the glyph's edge on a texel boundary of the fourth
        // level, so its first texel takes in nothing from before it.
        EXPECT_EQ(a.x % 8, 0) << "code " << a.code;
        EXPECT_EQ(a.y % 8, 0) << "code " << a.code;
        for (const eng::WidGlyph& b : f->glyphs) {
            // Identity is by address, so two entries with the same code are still compared. Empty
            // rectangles have no ink to smudge.
            if (&a == &b || a.w * a.h == 0 || b.w * b.h == 0) continue;
            // The gap must be a full 8 pixels on at least one axis. With a.x = 0 and a.w = 20, b
            // may start at 28 or later, which the alignment above turns into 32.
            const bool apartX = b.x >= a.x + a.w + 8 || a.x >= b.x + b.w + 8;
            const bool apartY = b.y >= a.y + a.h + 8 || a.y >= b.y + b.h + 8;
            EXPECT_TRUE(apartX || apartY) << "codes " << a.code << " and " << b.code;
        }
    }
}

// ---- sounds
struct Wav {
    // The zeros double as the failure value: a file readWav rejects fails the format check instead
    // of passing unnoticed.
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
    // Samples of all channels are interleaved in one list, hence the division by channels: 88200
    // stereo samples at 44100 Hz last one second.
    double seconds() const { return double(samples.size()) / channels / rate; }
};

// Walks the RIFF chunks instead of assuming that the sound data sits at a fixed offset, so extra
// chunks between "fmt " and "data" do no harm.
Wav readWav(const fs::path& p) {
    auto b = readFile(p);
    Wav w;
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return w;
    // The chunks begin after "RIFF", the four-byte file size and "WAVE".
    size_t at = 12;
    while (at + 8 <= b.size()) {
        // The stated size leaves out the chunk's own eight-byte header, so its contents start at
        // at + 8.
        uint32_t size = u32(b, at + 4);
        if (!std::memcmp(b.data() + at, "fmt ", 4)) {
            w.format = b[at + 8] | b[at + 9] << 8;
            w.channels = b[at + 10] | b[at + 11] << 8;
            w.rate = int(u32(b, at + 12));
            w.bits = b[at + 22] | b[at + 23] << 8;
        } else if (!std::memcmp(b.data() + at, "data", 4)) {
            // A data chunk cut short by the end of the file rejects the whole file, not just the
            // missing tail.
            if (at + 8 + size > b.size()) return Wav{};
            // Pairs of bytes, low byte first; the cast makes FF FF into -1. An odd last byte is
            // dropped. The samples are read as 16-bit whatever w.bits says, so the caller checks
            // that field itself.
            for (size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(int16_t(b[at + 8 + i] | b[at + 9 + i] << 8));
        }
        // Chunks are padded to an even length and the padding is not in the size: a size of 5
        // advances 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return w;
}

TEST(Sounds, EveryEffectAndTrackIsPlayablePcm) {
    // 13.WAV keeps its capitals because names are case-sensitive on some file systems.
    std::vector<std::string> files = {"1.wav",  "2.wav",  "9.wav",  "10.wav",
                                      "11.wav", "12.wav", "13.WAV", "14.wav"};
    for (int k = 3; k <= 8; ++k)
        files.push_back(std::to_string(k) + ".wav");
    for (int k = 1; k <= 4; ++k)
        files.push_back("Rezivoze Zurizi" + std::to_string(k) + ".wav");
    for (const auto& f : files) {
        Wav w = readWav(game("sound/" + f));
        // Format 1 is uncompressed PCM.
        EXPECT_EQ(w.format, 1) << f;
        EXPECT_EQ(w.bits, 16) << f;
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << f;
        EXPECT_TRUE(w.channels == 1 || w.channels == 2) << f;
        ASSERT_FALSE(w.samples.empty()) << f;
        // An int, since the magnitude of -32768 does not fit in sixteen bits. The 8000 asked for
        // below is about a quarter of full scale.
        int peak = 0;
        for (int16_t s : w.samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 8000) << f << " is nearly silent";
    }
}

// Looping sounds must not click where the end meets the start, and the music lasts long enough.
TEST(Sounds, LoopsJoinSmoothlyAndTracksLastLongEnough) {
    std::vector<std::string> loops = {"1.wav"};
    for (int k = 1; k <= 4; ++k)
        loops.push_back("Rezivoze Zurizi" + std::to_string(k) + ".wav");
    for (const auto& f : loops) {
        Wav w = readWav(game("sound/" + f));
        ASSERT_GT(w.samples.size(), 1000u) << f;
        // 1.wav is a looping effect and not a music track, so it has no minimum length.
        if (f != "1.wav") {
            EXPECT_GE(w.seconds(), 45.0) << f;
        }
        // the seam's step against the steps inside the sound: no larger than the 99.9th percentile
        double jump = 0;
        std::vector<double> steps;
        size_t n = w.samples.size() / size_t(w.channels);
        for (int c = 0; c < w.channels; ++c) {
            // Sample i of channel c in the interleaved list: in stereo, i = 3 and c = 1 read index
            // 7. Comparing neighbours in the raw list would measure left against right instead.
            auto at = [&](size_t i) { return double(w.samples[i * size_t(w.channels) + size_t(c)]); };
            // The worst channel counts, because a click in one ear is still a click.
            jump = std::max(jump, std::abs(at(n - 1) - at(0)));
            for (size_t i = 1; i < n; ++i)
                steps.push_back(std::abs(at(i) - at(i - 1)));
        }
        // Puts only the wanted element in its sorted place, which is cheaper than sorting every
        // step of a long track. Of 1,000,000 steps it is index 999,000, with 999 steps after it
        // that are at least as large.
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
        double typical = steps[steps.size() * 999 / 1000];
        EXPECT_LE(jump, typical) << f << ": the seam jumps more than the sound itself does";
    }
}

// Every row of the kinds table names files the game folder has: a kind added without its art, or one whose
// hull borrows a kind that makes none, fails here rather than loading nothing in play.
TEST(Kinds, EveryKindsModelHullAndSoundExist) {
    std::vector<std::string> files{gamePath(game_kinds::kEnemyExplosionSound)};
    for (const game_kinds::BonusKind& b : game_kinds::kBonusKinds) {
        files.push_back(std::string("data/") + b.Name + ".x");
        files.push_back(std::string("data/") + b.Hull + "_.spg");
        files.push_back(gamePath(b.PickupSound));
    }
    for (int k = 1; k <= game_kinds::kEnemyKindCount; ++k) {
        files.push_back(enemyFile(k, ".x"));
        files.push_back(enemyFile(k, "_.spg"));
    }
    for (const std::string& f : files)
        EXPECT_TRUE(fs::is_regular_file(game(f))) << f;
}

} // namespace
