// The OpenGL device driven directly with hand-made frames, checked on its screenshots.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/gl/picture_layout.h"
#include "render_support.h"

using namespace render_test;

namespace {

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};

class DeviceTest : public testing::Test {
protected:
    void SetUp() override {
        device = eng::makeGlRenderDevice();
        ASSERT_TRUE(device->open(nullptr, {}));
        quad = device->createGeometry(unitQuad());
        ASSERT_NE(quad, 0u);
    }

    // An unlit, opaque draw of the unit quad in clip space (identity view and projection), so that the
    // world matrix places it directly in the picture: x and y -1..1, z -1 (near) .. 1 (far).
    eng::DrawMesh flatMesh(Rgb c, eng::Mat4 world, int32_t priority = 0) const {
        eng::DrawMesh m;
        m.geometry = quad;
        m.indexCount = 6;
        m.world = world;
        m.diffuse[0] = c.r / 255.0f;
        m.diffuse[1] = c.g / 255.0f;
        m.diffuse[2] = c.b / 255.0f;
        m.priority = priority;
        m.lit = false;
        return m;
    }

    Image drawAndShoot(const eng::RenderFrame& frame) {
        device->draw(frame);
        return shoot(*device, dir);
    }

    TempDir dir;
    std::unique_ptr<eng::RenderDevice> device;
    uint32_t quad = 0;
};

TEST_F(DeviceTest, FullScreenOverlayQuadFillsThePicture) {
    eng::RenderFrame frame;
    frame.clearColor[2] = 1;
    frame.overlay.push_back(printQuad(-16, 12, 16, -12, kRed));
    const Image shot = drawAndShoot(frame);
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}})
        EXPECT_RGB(shot.at(x, y), kRed);
}

TEST_F(DeviceTest, TexturedQuadLandsWherePrintSpacePutsItTopRowFirst) {
    const uint32_t texture = device->createTexture(quadrantTexture({kRed, kGreen, kBlue, kWhite}));
    ASSERT_NE(texture, 0u);
    eng::RenderFrame frame;
    frame.overlay.push_back(printQuad(0, 12, 16, 0, kWhite, 1, texture)); // the top-right quarter
    const Image shot = drawAndShoot(frame);
    EXPECT_RGB(shot.at(500, 75), kRed);
    EXPECT_RGB(shot.at(700, 75), kGreen);
    EXPECT_RGB(shot.at(500, 225), kBlue);
    EXPECT_RGB(shot.at(700, 225), kWhite);
    EXPECT_RGB(shot.at(200, 450), kBlack);
    EXPECT_RGB(shot.at(395, 150), kBlack);
    EXPECT_RGB(shot.at(600, 305), kBlack);
}

TEST_F(DeviceTest, OverlayQuadsBlendOverEarlierOnesInListOrder) {
    eng::RenderFrame frame;
    frame.overlay.push_back(printQuad(-16, 12, 16, -12, kRed));
    frame.overlay.push_back(printQuad(-16, 12, 0, -12, kBlue, 0.5f));
    frame.overlay.push_back(printQuad(0, 12, 16, 0, kGreen));
    const Image shot = drawAndShoot(frame);
    EXPECT_RGB(shot.at(200, 300), (Rgb{128, 0, 128}));
    EXPECT_RGB(shot.at(600, 100), kGreen);
    EXPECT_RGB(shot.at(600, 500), kRed);
}

TEST_F(DeviceTest, MeshesDrawByPriorityThenInListOrder) {
    struct Case {
        int32_t firstPriority, secondPriority;
        Rgb seen;
    };
    for (const Case& c : {Case{0, 0, kBlue}, Case{5, 1, kRed}, Case{1, 5, kBlue}, Case{-3, -7, kRed}}) {
        eng::RenderFrame frame;
        frame.meshes.push_back(flatMesh(kRed, eng::Mat4{}, c.firstPriority));
        frame.meshes.push_back(flatMesh(kBlue, eng::Mat4{}, c.secondPriority));
        for (auto& m : frame.meshes)
            m.depthTest = false;
        EXPECT_RGB(drawAndShoot(frame).at(400, 300), c.seen) << c.firstPriority << " vs " << c.secondPriority;
    }
}

// A blended mesh shows over the solid ones behind it whatever their order in the scene: solid meshes are
// drawn first. Here the see-through green quad is nearest and comes before the red one in the scene.
TEST_F(DeviceTest, BlendedMeshesShowOverTheSolidOnesBehindThem) {
    const uint32_t blue = device->createTexture(quadrantTexture({kBlue, kBlue, kBlue, kBlue}));
    const uint32_t red = device->createTexture(quadrantTexture({kRed, kRed, kRed, kRed}));
    ASSERT_NE(blue, 0u);
    ASSERT_NE(red, 0u);
    eng::RenderFrame frame;
    eng::DrawMesh far = flatMesh(kWhite, translation(0, 0, 0.5f));
    far.texture = blue;
    eng::DrawMesh glass = flatMesh(kGreen, translation(0, 0, -0.5f));
    glass.blend = true;
    glass.diffuse[3] = 0.5f;
    glass.depthWrite = false;
    eng::DrawMesh middle = flatMesh(kWhite, eng::Mat4{});
    middle.texture = red;
    frame.meshes = {far, glass, middle};
    EXPECT_RGB(drawAndShoot(frame).at(400, 300), (Rgb{128, 128, 0}));
    frame.meshes = {far, middle, glass};
    EXPECT_RGB(drawAndShoot(frame).at(400, 300), (Rgb{128, 128, 0}));
    // Drawn without the depth test, the glass is drawn where it comes, and the red quad after it covers it.
    frame.meshes = {far, glass, middle};
    frame.meshes[1].depthTest = false;
    EXPECT_RGB(drawAndShoot(frame).at(400, 300), kRed);
}

// Large opaque models lay down their depth before anything is drawn in colour; the picture must stay as
// if everything were drawn in order.
TEST_F(DeviceTest, LargeOpaqueModelsLeaveThePictureOfDrawingInOrder) {
    const eng::DrawMesh farRed = flatMesh(kRed, translation(0, 0, 0.5f));
    eng::DrawMesh nearGlass = flatMesh(kGreen, translation(0, 0, -0.5f));
    nearGlass.blend = true;
    nearGlass.diffuse[3] = 0.5f;
    nearGlass.depthWrite = false;
    eng::DrawMesh farGlass = nearGlass;
    farGlass.world = translation(0, 0, 0.8f);
    eng::DrawMesh overlay = flatMesh(kBlue, translation(0, 0, 0.9f), 1);
    overlay.depthTest = false;
    const eng::DrawMesh nearBlue = flatMesh(kBlue, translation(0, 0, -0.2f));
    const eng::DrawMesh sameDepthBlue = flatMesh(kBlue, translation(0, 0, 0.5f));
    struct Case {
        const char* what;
        std::vector<eng::DrawMesh> meshes;
        Rgb seen;
    };
    const Case cases[] = {
        {"glass in front, drawn before", {nearGlass, farRed}, Rgb{128, 128, 0}}, // solid meshes go first
        {"glass in front, drawn after", {farRed, nearGlass}, Rgb{128, 128, 0}},
        {"glass behind, drawn after", {farRed, farGlass}, kRed},
        {"no depth test, drawn after", {farRed, overlay}, kBlue},
        {"nearer solid drawn after", {farRed, nearBlue}, kBlue},
        {"nearer solid drawn before", {nearBlue, farRed}, kBlue},
        {"equal depth: the later one", {farRed, sameDepthBlue}, kBlue},
    };
    for (const Case& c : cases) {
        eng::RenderFrame frame;
        frame.meshes = c.meshes;
        EXPECT_RGB(drawAndShoot(frame).at(400, 300), c.seen) << c.what;
    }
}

// Copies of a solid mesh in one place are drawn once; a copy a few pixels away, or drawn again after a
// blended mesh that lies over the first, must still show.
TEST_F(DeviceTest, RepeatsOfASolidMeshLeaveThePictureOfDrawingEachOne) {
    const eng::DrawMesh left = flatMesh(kRed, translation(0, 0, 0.5f)); // pixels 200 to 600 across
    eng::DrawMesh right = left;
    right.world.m[12] = 0.01f; // four pixels to the right
    eng::RenderFrame frame;
    frame.meshes = {left, right, left, right};
    Image picture = drawAndShoot(frame);
    EXPECT_RGB(picture.at(201, 300), kRed);
    EXPECT_RGB(picture.at(602, 300), kRed);

    eng::DrawMesh glass = flatMesh(kGreen, translation(0, 0, -0.5f));
    glass.blend = true;
    glass.diffuse[3] = 0.5f;
    glass.depthWrite = false;
    frame.meshes = {left, glass, left}; // the glass lands over the red quad, drawn once
    EXPECT_RGB(drawAndShoot(frame).at(400, 300), (Rgb{128, 128, 0}));
    glass.depthTest = false; // drawn where it comes: the second red quad covers it, and is not left out
    frame.meshes = {left, glass, left};
    EXPECT_RGB(drawAndShoot(frame).at(400, 300), kRed);
}

// Menu art is mostly see-through around a smaller drawn part. Drawn as a flat quad it is cut down to that
// part; the same quad made of four triangles is always drawn whole. Both give the same picture, magnified,
// shrunk to a few pixels, partly off the picture and seen at a slant.
TEST_F(DeviceTest, SeeThroughMarginsLeaveThePictureAsDrawnWhole) {
    eng::TextureData art;
    art.width = art.height = 256;
    art.mips.emplace_back(size_t(256) * 256 * 4, 0);
    for (int y = 90; y < 170; ++y) {
        for (int x = 70; x < 200; ++x) {
            uint8_t* p = art.mips[0].data() + (size_t(y) * 256 + size_t(x)) * 4;
            const int edge = std::min({x - 70, 199 - x, y - 90, 169 - y});
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(255 - x);
            p[3] = uint8_t(std::min(255, 8 + edge * 24)); // a soft edge, faint at its rim
        }
    }
    art.mips[0][(size_t(40) * 256 + 130) * 4 + 3] = 3; // a stray, barely visible texel far above
    const uint32_t texture = device->createTexture(art);
    eng::GeometryData fan = unitQuad();
    fan.vertices.insert(fan.vertices.end(), {0, 0, 0, 0, 0, -1, 0.5f, 0.5f});
    fan.indices = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    const uint32_t whole = device->createGeometry(fan);
    ASSERT_NE(texture, 0u);
    ASSERT_NE(whole, 0u);

    eng::Mat4 perspective; // looking down -z through a 60 degree frustum
    perspective.m[0] = 1.299f;
    perspective.m[5] = 1.732f;
    perspective.m[10] = perspective.m[11] = -1;
    perspective.m[14] = -2;
    perspective.m[15] = 0;
    eng::Mat4 slanted = translation(0, 0, -1.5f); // turned 60 degrees about y
    slanted.m[0] = slanted.m[10] = 0.5f;
    slanted.m[2] = -0.866f;
    slanted.m[8] = 0.866f;
    struct Case {
        const char* what;
        eng::Mat4 world;
        bool perspective = false;
    };
    eng::Mat4 offPicture = scaling(1.5f, 1.5f, 1);
    offPicture.m[12] = 0.9f;
    const Case cases[] = {{"magnified", scaling(1.9f, 1.7f, 1)}, {"about its size", scaling(0.62f, 0.8f, 1)},
                          {"shrunk", scaling(0.3f, 0.25f, 1)},   {"a few pixels", scaling(0.03f, 0.03f, 1)},
                          {"off the picture", offPicture},       {"at a slant", slanted, true}};
    for (const Case& c : cases) {
        eng::RenderFrame frame;
        if (c.perspective) frame.projection = perspective;
        frame.clearColor[0] = 1;
        frame.meshes.push_back(flatMesh(kWhite, c.world));
        frame.meshes.back().texture = texture;
        const Image cut = drawAndShoot(frame);
        frame.meshes.back().geometry = whole;
        frame.meshes.back().indexCount = 12;
        const Image drawnWhole = drawAndShoot(frame);
        ASSERT_EQ(cut.rgb.size(), drawnWhole.rgb.size());
        int differing = 0, artShown = 0;
        for (int y = 0; y < cut.height; ++y)
            for (int x = 0; x < cut.width; ++x) {
                differing += !near(cut.at(x, y), drawnWhole.at(x, y), 2);
                artShown += !near(drawnWhole.at(x, y), kRed, 0);
            }
        EXPECT_EQ(differing, 0) << c.what;
        EXPECT_GT(artShown, 0) << c.what << ": the art shows";
    }
}

TEST_F(DeviceTest, DepthTestAndWriteFlagsDecideWhatStaysInFront) {
    struct Case {
        bool farTests, nearWrites;
        Rgb seen;
    };
    // The near red quad draws first; the far blue one after it.
    for (const Case& c : {Case{true, true, kRed}, Case{false, true, kBlue}, Case{true, false, kBlue}}) {
        eng::RenderFrame frame;
        frame.meshes.push_back(flatMesh(kRed, translation(0, 0, -0.5f)));
        frame.meshes.push_back(flatMesh(kBlue, translation(0, 0, 0.5f)));
        frame.meshes[0].depthWrite = c.nearWrites;
        frame.meshes[1].depthTest = c.farTests;
        EXPECT_RGB(drawAndShoot(frame).at(400, 300), c.seen) << c.farTests << c.nearWrites;
    }
}

TEST_F(DeviceTest, BlendFactorsFollowTheDirect3DNumbers) {
    struct Case {
        int32_t src, dst;
        float alpha;
        Rgb seen; // green drawn over red
    };
    for (const Case& c : {Case{2, 2, 1, {255, 255, 0}}, Case{5, 6, 0.5f, {128, 128, 0}}, Case{1, 2, 1, kRed},
                          Case{9, 1, 1, kBlack}, Case{2, 1, 0.2f, kGreen}}) {
        eng::RenderFrame frame;
        frame.meshes.push_back(flatMesh(kRed, scaling(2, 2, 1)));
        eng::DrawMesh over = flatMesh(kGreen, eng::Mat4{});
        over.blend = true;
        over.srcBlend = c.src;
        over.dstBlend = c.dst;
        over.diffuse[3] = c.alpha;
        over.depthTest = false;
        frame.meshes.push_back(over);
        EXPECT_RGB(drawAndShoot(frame).at(400, 300), c.seen) << c.src << "/" << c.dst;
    }
}

TEST_F(DeviceTest, LitMeshesTakeDiffuseLightPlusAmbientShare) {
    struct Case {
        float lightZ, ambient;
        eng::Mat4 world;
        int grey; // of a mid-grey material
    };
    const Case cases[] = {
        {1, 0, eng::Mat4{}, 128},            // light travels +z onto the quad's -z face
        {-1, 0.25f, eng::Mat4{}, 32},        // light from behind: the ambient share only
        {1, 0.5f, eng::Mat4{}, 192},         // both
        {1, 0, scaling(1.5f, 1.5f, 0), 128}, // a flattened model keeps its normal
    };
    for (const Case& c : cases) {
        eng::RenderFrame frame;
        frame.lightDirection[2] = c.lightZ;
        frame.lightColor[3] = c.ambient;
        eng::DrawMesh mesh = flatMesh({128, 128, 128}, c.world);
        mesh.lit = true;
        frame.meshes.push_back(mesh);
        EXPECT_RGB(drawAndShoot(frame).at(400, 300), (Rgb{c.grey, c.grey, c.grey}))
            << c.lightZ << " " << c.ambient;
    }
}

// A closed cube from -0.5 to 0.5 with outward normals, its faces wound counter-clockwise seen from
// outside, or clockwise when turned.
eng::GeometryData unitCube(bool turned) {
    constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    constexpr float kNormals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    eng::GeometryData g;
    for (int f = 0; f < 6; ++f) {
        const auto base = uint32_t(g.vertices.size() / 8);
        for (int corner : kFaces[f]) {
            g.vertices.insert(g.vertices.end(), {corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                                 corner & 4 ? 0.5f : -0.5f, kNormals[f][0], kNormals[f][1],
                                                 kNormals[f][2], 0, 0});
        }
        if (turned)
            g.indices.insert(g.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        else
            g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return g;
}

// Closed models skip their far side: whatever the winding or a mirroring, the lit near face shows, and
// a cube cut open by the near plane shows the background through it rather than its inside.
TEST_F(DeviceTest, ClosedModelsShowTheirNearSideOnly) {
    struct Case {
        bool turned;
        eng::Mat4 world;
        Rgb seen;
    };
    eng::Mat4 cutOpen = scaling(1, 1, 2);
    cutOpen.m[14] = -0.7f; // z from -1.7 (before the near plane) to 0.3
    const Case cases[] = {
        {false, eng::Mat4{}, {128, 128, 128}},
        {true, eng::Mat4{}, {128, 128, 128}},
        {false, scaling(-1, 1, 1), {128, 128, 128}},
        {true, scaling(1, -1, 1), {128, 128, 128}},
        {false, cutOpen, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        const uint32_t cube = device->createGeometry(unitCube(c.turned));
        ASSERT_NE(cube, 0u);
        eng::RenderFrame frame;
        frame.clearColor[2] = 1;
        frame.lightDirection[2] = 1; // onto the near face
        eng::DrawMesh mesh = flatMesh({128, 128, 128}, c.world);
        mesh.geometry = cube;
        mesh.indexCount = 36;
        mesh.lit = true;
        frame.meshes.push_back(mesh);
        EXPECT_RGB(drawAndShoot(frame).at(400, 300), c.seen) << int(&c - cases);
    }
}

TEST_F(DeviceTest, ParticlesFaceTheCameraAndAddUpWhenAdditive) {
    eng::RenderFrame frame;
    frame.clearColor[2] = 0.5f;
    // A camera turned a quarter about y: a quad in the world's xy plane would be seen edge-on.
    frame.view.m[0] = 0;
    frame.view.m[8] = -1;
    frame.view.m[2] = 1;
    frame.view.m[10] = 0;
    eng::ParticleBatch batch;
    batch.additive = true;
    batch.particles.push_back({{0, 0, 0}, {1, 1}, {1, 0, 0, 1}});
    frame.particles.push_back(batch);
    const Image shot = drawAndShoot(frame);
    EXPECT_RGB(shot.at(400, 300), (Rgb{255, 0, 128}));
    EXPECT_RGB(shot.at(250, 300), (Rgb{255, 0, 128}));
    EXPECT_RGB(shot.at(180, 300), (Rgb{0, 0, 128}));

    frame.particles[0].additive = false;
    frame.particles[0].particles[0].color[3] = 0.5f;
    EXPECT_RGB(drawAndShoot(frame).at(400, 300), (Rgb{128, 0, 64}));
}

// Particles sample an enlarged copy of their texture: it must keep the image's way up and round.
TEST_F(DeviceTest, ParticleTexturesKeepTheirOrientation) {
    const uint32_t texture = device->createTexture(quadrantTexture({kRed, kGreen, kBlue, kWhite}));
    ASSERT_NE(texture, 0u);
    eng::RenderFrame frame;
    eng::ParticleBatch batch;
    batch.texture = texture;
    batch.particles.push_back({{0, 0, 0}, {1, 1}, {1, 1, 1, 1}}); // covers x 200..600, y 150..450
    frame.particles.push_back(batch);
    const Image shot = drawAndShoot(frame);
    EXPECT_RGB(shot.at(300, 225), kRed);
    EXPECT_RGB(shot.at(500, 225), kGreen);
    EXPECT_RGB(shot.at(300, 375), kBlue);
    EXPECT_RGB(shot.at(500, 375), kWhite);
    EXPECT_RGB(shot.at(100, 300), kBlack);
}

TEST_F(DeviceTest, RejectsMalformedResourcesAndDrawsMissingTexturesWhite) {
    eng::TextureData shortData = quadrantTexture({kRed, kRed, kRed, kRed});
    shortData.mips[0].resize(10);
    EXPECT_EQ(device->createTexture(shortData), 0u);
    EXPECT_EQ(device->createTexture(eng::TextureData{}), 0u);
    eng::GeometryData badIndex = unitQuad();
    badIndex.indices[2] = 4;
    EXPECT_EQ(device->createGeometry(badIndex), 0u);
    eng::GeometryData ragged = unitQuad();
    ragged.vertices.pop_back();
    EXPECT_EQ(device->createGeometry(ragged), 0u);

    eng::RenderFrame frame;
    eng::DrawMesh unknownGeometry = flatMesh(kRed, eng::Mat4{});
    unknownGeometry.geometry = 99;
    frame.meshes.push_back(unknownGeometry);
    eng::DrawMesh tooManyIndices = flatMesh(kGreen, scaling(2, 2, 1));
    tooManyIndices.indexCount = 600; // clipped to the geometry's six
    tooManyIndices.texture = 77;
    frame.meshes.push_back(tooManyIndices);
    EXPECT_RGB(drawAndShoot(frame).at(400, 300), kGreen);
}

TEST_F(DeviceTest, CompressedTexturesKeepTheirColoursAndAlpha) {
    // One 4x4 block per texture: DXT1 solid red; DXT5 solid green at alpha 0 (colour half c0 = c1).
    eng::TextureData dxt1;
    dxt1.format = eng::TextureData::Format::DXT1;
    dxt1.width = dxt1.height = 4;
    dxt1.mipLevels = 0;
    dxt1.mips = {{0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0},
                 {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0},
                 {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0}};
    eng::TextureData dxt5;
    dxt5.format = eng::TextureData::Format::DXT5;
    dxt5.width = dxt5.height = 4;
    dxt5.mipLevels = 1;
    dxt5.mips = {{0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0}};
    const uint32_t red = device->createTexture(dxt1), clear = device->createTexture(dxt5);
    ASSERT_NE(red, 0u);
    ASSERT_NE(clear, 0u);
    eng::RenderFrame frame;
    frame.overlay.push_back(printQuad(-16, 12, 0, -12, kWhite, 1, red));
    frame.overlay.push_back(printQuad(-16, 12, 16, -12, kWhite, 1, clear));
    const Image shot = drawAndShoot(frame);
    EXPECT_RGB(shot.at(200, 300), kRed);
    EXPECT_RGB(shot.at(600, 300), kBlack);
}

// A font's white glyphs are kept as their alpha alone; printed large and small, as a small model and as
// particles (both drawn from copies read back from the texture), they give the picture they gave when
// kept whole. The reference differs in one see-through corner texel's colour, which keeps it whole.
TEST_F(DeviceTest, GlyphsKeptAsAlphaPrintAsTheyDidWhole) {
    const auto ring = [](bool whole) {
        eng::TextureData t;
        t.width = t.height = 64;
        t.mipLevels = 0;
        t.lettering = true;
        t.mips.emplace_back(size_t(64) * 64 * 4, 255);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float r = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
                t.mips[0][(size_t(y) * 64 + x) * 4 + 3] =
                    uint8_t(std::clamp(255 - std::abs(r - 16) * 40, 0.f, 255.f));
            }
        if (whole) t.mips[0][0] = 254; // alpha 0 there
        return t;
    };
    const uint32_t alphaOnly = device->createTexture(ring(false)), whole = device->createTexture(ring(true));
    ASSERT_NE(alphaOnly, 0u);
    ASSERT_NE(whole, 0u);
    const auto draw = [&](uint32_t texture, int way) {
        eng::RenderFrame frame;
        frame.clearColor[2] = 0.25f;
        if (way == 0) frame.overlay.push_back(printQuad(-12, 9, 12, -9, kYellow, 1, texture));
        if (way == 1) frame.overlay.push_back(printQuad(-2, 1.5f, 0.5f, -0.5f, kWhite, 0.75f, texture));
        if (way == 2) {
            eng::DrawMesh mesh = flatMesh(kWhite, scaling(0.06f, 0.06f, 0.06f));
            mesh.texture = texture;
            frame.meshes.push_back(mesh);
        }
        if (way == 3) {
            eng::ParticleBatch batch;
            batch.texture = texture;
            batch.particles.push_back({{0, 0, 0}, {0.5f, 0.5f}, {1, 0.5f, 1, 1}});
            frame.particles.push_back(batch);
        }
        return drawAndShoot(frame);
    };
    for (int way = 0; way < 4; ++way) {
        const Image kept = draw(alphaOnly, way), reference = draw(whole, way);
        ASSERT_EQ(kept.rgb.size(), reference.rgb.size());
        size_t differing = 0, lit = 0;
        for (size_t i = 0; i < kept.rgb.size(); ++i) {
            differing += kept.rgb[i] != reference.rgb[i];
            lit += kept.rgb[i] > 100;
        }
        EXPECT_EQ(differing, 0u) << "way " << way;
        EXPECT_GT(lit, 0u) << "way " << way << ": the ring shows";
    }
}

// Small models sample the one level their size on the screen calls for, unfiltered; large ones filter as
// before. Each level of this texture has a colour of its own: red, green, blue, white.
TEST_F(DeviceTest, ModelsSampleTheLevelOfTheirSizeOnScreen) {
    constexpr uint8_t kSolid[4][2] = {{0x00, 0xF8}, {0xE0, 0x07}, {0x1F, 0x00}, {0xFF, 0xFF}}; // RGB565
    eng::TextureData levels;
    levels.format = eng::TextureData::Format::DXT1;
    levels.width = levels.height = 256;
    levels.mipLevels = 4;
    for (int level = 0; level < 4; ++level) {
        const size_t blocks = size_t(64 >> level) * size_t(64 >> level);
        std::vector<uint8_t>& data = levels.mips.emplace_back();
        for (size_t b = 0; b < blocks; ++b)
            data.insert(data.end(), {kSolid[level][0], kSolid[level][1], 0, 0, 0, 0, 0, 0});
    }
    const uint32_t texture = device->createTexture(levels);
    ASSERT_NE(texture, 0u);
    struct Case {
        float side; // in clip units: 300 pixels each, so 256 / (300 * side) texels a pixel
        Rgb seen;
    };
    const Case cases[] = {{1.5f, kRed}, {0.4f, kGreen}, {0.19f, kBlue}, {0.09f, kWhite}, {0.05f, kWhite}};
    for (const Case& c : cases) {
        eng::RenderFrame frame;
        eng::DrawMesh mesh = flatMesh(kWhite, scaling(c.side, c.side, c.side));
        mesh.texture = texture;
        frame.meshes.push_back(mesh);
        EXPECT_RGB(drawAndShoot(frame).at(400, 300), c.seen) << c.side;
    }
}

// Textures that can be decoded again are let go past the device's budget and made again when drawn: a run
// through many large ones draws each in its own colour, and only those let go are decoded again.
TEST_F(DeviceTest, ReloadableTexturesComeBackWhenDrawnAgain) {
    constexpr int kTextures = 12; // 4 MB each: well past the budget
    const Rgb colours[3] = {kRed, kGreen, kBlue};
    std::vector<uint32_t> handles;
    std::vector<int> decodes(kTextures, 0);
    for (int i = 0; i < kTextures; ++i) {
        const Rgb c = colours[i % 3];
        const auto make = [c] {
            eng::TextureData t;
            t.width = t.height = 1024;
            t.mipLevels = 1;
            t.mips.emplace_back(size_t(1024) * 1024 * 4, 255);
            for (size_t p = 0; p < t.mips[0].size(); p += 4) {
                t.mips[0][p] = c.r;
                t.mips[0][p + 1] = c.g;
                t.mips[0][p + 2] = c.b;
            }
            return t;
        };
        handles.push_back(device->createReloadableTexture(make(), [make, &decodes, i] {
            ++decodes[size_t(i)];
            return std::optional<eng::TextureData>(make());
        }));
        ASSERT_NE(handles.back(), 0u);
    }
    // The last one made stays in a corner of every picture while the others take turns filling it.
    const uint32_t steady = handles.back();
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i + 1 < kTextures; ++i) {
            eng::RenderFrame frame;
            frame.overlay.push_back(printQuad(-16, 12, 16, -12, kWhite));
            frame.overlay.back().texture = handles[size_t(i)];
            frame.overlay.push_back(printQuad(-16, 12, -12, 9, kWhite));
            frame.overlay.back().texture = steady;
            const Image shot = drawAndShoot(frame);
            EXPECT_RGB(shot.at(400, 300), colours[i % 3]) << "round " << round << ", texture " << i;
            EXPECT_RGB(shot.at(10, 10), colours[(kTextures - 1) % 3]);
        }
    EXPECT_GE(decodes.front(), 1) << "the first made was let go while the others were made";
    EXPECT_EQ(decodes.back(), 0) << "drawn in every picture, never let go";
}

// A picture that shares hardly any texture with the one before, or that must make most of its textures
// again, starts a new screen: the earlier screen's textures make room for it although they were drawn a
// moment ago. What lies under an opaque overlay quad over the whole picture is not drawn; a mesh shown
// wholly off the picture does not count toward the screen, and keeps its texture only while that was
// seen on the current screen.
TEST_F(DeviceTest, ANewScreensTexturesTakeThePlaceOfTheLastScreens) {
    const Rgb colours[6] = {kRed, kGreen, kBlue, kWhite, kRed, kGreen};
    std::vector<uint32_t> handles;
    std::vector<int> decodes(6, 0);
    for (int i = 0; i < 6; ++i) { // two screens of three 3 MB textures: one screen fits the budget
        const Rgb c = colours[i];
        const auto make = [c] { return quadrantTexture({c, c, c, c}, 896); };
        handles.push_back(device->createReloadableTexture(make(), [make, &decodes, i] {
            ++decodes[size_t(i)];
            return std::optional<eng::TextureData>(make());
        }));
        ASSERT_NE(handles.back(), 0u);
    }
    const auto screen = [&](int first, eng::Mat4 at) {
        std::vector<eng::DrawMesh> meshes;
        for (int i = first; i < first + 3; ++i) {
            meshes.push_back(flatMesh(kWhite, at));
            meshes.back().texture = handles[size_t(i)];
        }
        return meshes;
    };
    const eng::Mat4 offPicture = translation(5, 0, 0);
    const std::vector<eng::DrawQuad> cover = {printQuad(-16, 12, 16, -12, kWhite, 1, handles[5]),
                                              printQuad(-16, 12, -8, 6, kWhite, 1, handles[4]),
                                              printQuad(8, 12, 16, 6, kWhite, 1, handles[3])};
    struct Case {
        const char* what;
        std::vector<eng::DrawMesh> secondMeshes;
        std::vector<eng::DrawQuad> secondOverlay;
        bool firstLetGo;
        std::vector<eng::DrawMesh> arriving = {}; // drawn once before the second screen
    };
    std::vector<eng::DrawMesh> sharing = screen(3, eng::Mat4{});
    const std::vector<eng::DrawMesh> old = screen(0, eng::Mat4{});
    sharing.insert(sharing.end(), old.begin(), old.begin() + 2);
    std::vector<eng::DrawMesh> beside = screen(3, eng::Mat4{});
    for (const eng::DrawMesh& m : screen(0, offPicture))
        beside.push_back(m);
    std::vector<eng::DrawMesh> over = screen(3, eng::Mat4{});
    over.push_back(old.front());
    const Case cases[] = {
        {"a new screen", screen(3, eng::Mat4{}), {}, true},
        {"a new screen arriving over the old one", screen(3, eng::Mat4{}), {}, true, over},
        {"two of the three still drawn beside three to be made again", sharing, {}, true},
        {"the old screen's meshes left shown off the picture", beside, {}, true},
        {"the old screen under a covering quad", screen(0, eng::Mat4{}), cover, true},
    };
    for (const Case& c : cases) {
        eng::RenderFrame first;
        first.meshes = screen(0, eng::Mat4{});
        for (int picture = 0; picture < 3; ++picture)
            device->draw(first);
        std::fill(decodes.begin(), decodes.end(), 0);
        if (!c.arriving.empty()) {
            eng::RenderFrame arriving;
            arriving.meshes = c.arriving;
            device->draw(arriving);
        }
        eng::RenderFrame second;
        second.meshes = c.secondMeshes;
        second.overlay = c.secondOverlay;
        device->draw(second);
        device->draw(second);
        const Image shot = drawAndShoot(first);
        EXPECT_FALSE(near(shot.at(400, 300), kWhite)) << c.what << ": the first screen drawn again";
        EXPECT_EQ(decodes[0] + decodes[1] + decodes[2] > 0, c.firstLetGo) << c.what;
    }
}

// A scene that stays as it was is copied from the last picture instead of drawn again: the overlay over
// it still moves, nothing of the last overlay stays behind, and a scene that changes is drawn anew.
TEST_F(DeviceTest, AStillSceneKeepsItsPictureUnderAMovingOverlay) {
    eng::RenderFrame frame;
    frame.clearColor[2] = 1; // blue where no mesh is
    frame.meshes.push_back(flatMesh(kRed, eng::Mat4{}));
    frame.meshes.back().world = scaling(0.5f, 1, 1); // the middle half of the picture
    const auto pointerAt = [&](float x) {
        frame.overlay = {printQuad(x, 1, x + 1, -1, kGreen)};
        return drawAndShoot(frame);
    };
    for (float x : {-10.0f, -10.0f, -10.0f, 2.0f, 12.0f}) { // drawn, kept, then copied while it moves
        const Image shot = pointerAt(x);
        const int pointer = int((x + 16.5f) / 32 * 800);
        EXPECT_RGB(shot.at(pointer, 300), kGreen) << "pointer at " << x;
        for (int other :
             {int((-9.5f + 16) / 32 * 800), int((2.5f + 16) / 32 * 800), int((12.5f + 16) / 32 * 800)})
            if (std::abs(other - pointer) > 20) {
                EXPECT_RGB(shot.at(other, 300), other > 200 && other < 600 ? kRed : kBlue);
            }
    }
    frame.meshes.back().diffuse[1] = 1; // the scene changes: yellow
    EXPECT_RGB(pointerAt(12).at(400, 300), kYellow);
    EXPECT_RGB(pointerAt(12).at(400, 300), kYellow);
}

TEST_F(DeviceTest, ScreenshotNeedsAPictureAndWipeFillsIt) {
    EXPECT_FALSE(device->screenshot(dir.file("none.png")));
    device->wipe(0, 1, 0);
    const Image shot = shoot(*device, dir);
    ASSERT_EQ(shot.width, 800);
    EXPECT_RGB(shot.at(0, 0), kGreen);
    EXPECT_RGB(shot.at(799, 599), kGreen);
    EXPECT_FALSE(device->screenshot(dir.file("missing-folder/shot.png")));
}

TEST_F(DeviceTest, ReopeningDropsOldHandlesAndDrawsAgain) {
    EXPECT_EQ(device->displayMode(), 0);
    device->close();
    device->draw({}); // closed: nothing happens
    EXPECT_FALSE(device->screenshot(dir.file("closed.png")));
    ASSERT_TRUE(device->open(nullptr, {}));
    eng::RenderFrame frame;
    eng::DrawMesh stale = flatMesh(kRed, eng::Mat4{});
    frame.meshes.push_back(stale); // the quad handle died with the old context
    EXPECT_RGB(drawAndShoot(frame).at(400, 300), kBlack);
}

// The pixel of the window's own back buffer at (x, y) from the top-left, as the device left it.
Rgb windowPixel(int x, int y, int height) {
    uint8_t px[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

// A window of any shape shows the picture, drawn at the chosen resolution, scaled into the largest
// centred 4:3 rectangle with black bars; the screenshot stays the picture at the drawing size.
TEST(DeviceWindow, PictureIsScaledIntoTheFourByThreeBox) {
    struct Case {
        int width, height;
        std::pair<int, int> bar, insideLeft; // the right half mirrors the left through the centre
    };
    for (const Case& c : {Case{1000, 600, {50, 300}, {150, 300}}, Case{800, 800, {400, 50}, {200, 150}},
                          Case{1024, 768, {-1, -1}, {10, 10}}, Case{1280, 720, {100, 360}, {170, 10}},
                          Case{400, 300, {-1, -1}, {5, 5}}}) {
        TempDir dir;
        SDL_Window* window =
            SDL_CreateWindow("test", 0, 0, c.width, c.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        auto device = eng::makeGlRenderDevice();
        ASSERT_TRUE(device->open(window, {}));
        eng::RenderFrame frame;
        frame.overlay.push_back(printQuad(-16, 12, 0, -12, kRed));
        frame.overlay.push_back(printQuad(0, 12, 16, -12, kBlue));
        device->draw(frame);
        const auto at = [&](int x, int y) { return windowPixel(x, y, c.height); };
        const auto mirrored = [&](std::pair<int, int> p) {
            return at(c.width - 1 - p.first, c.height - 1 - p.second);
        };
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        if (c.bar.first >= 0) {
            EXPECT_RGB(at(c.bar.first, c.bar.second), kBlack);
            EXPECT_RGB(mirrored(c.bar), kBlack);
        }
        EXPECT_RGB(at(c.insideLeft.first, c.insideLeft.second), kRed);
        EXPECT_RGB(mirrored(c.insideLeft), kBlue);
        const Image shot = shoot(*device, dir);
        EXPECT_EQ(shot.width, 800);
        EXPECT_EQ(shot.height, 600);
        EXPECT_RGB(shot.at(399, 300), kRed);
        EXPECT_RGB(shot.at(400, 300), kBlue);
        device.reset();
        SDL_DestroyWindow(window);
    }
}

// A window whose own depth buffer is too shallow to draw into gets its pictures through the offscreen
// target: the same picture, depth order included.
TEST(DeviceWindow, ShallowWindowBuffersDrawThroughTheTarget) {
    TempDir dir;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto device = eng::makeGlRenderDevice();
    ASSERT_TRUE(device->open(window, {}));
    const uint32_t quad = device->createGeometry(unitQuad());
    eng::RenderFrame frame;
    for (float z : {-0.5f, 0.5f}) {
        eng::DrawMesh m;
        m.geometry = quad;
        m.indexCount = 6;
        m.world = translation(0, 0, z);
        m.world.m[0] = m.world.m[5] = 2;
        m.diffuse[1] = m.diffuse[2] = z < 0 ? 0.0f : 1.0f; // near red, then far white
        m.lit = false;
        frame.meshes.push_back(m);
    }
    frame.overlay.push_back(printQuad(-16, 12, -8, 6, kGreen));
    device->draw(frame);
    const Image shot = shoot(*device, dir);
    ASSERT_EQ(shot.width, 800);
    EXPECT_RGB(shot.at(400, 300), kRed);
    EXPECT_RGB(shot.at(100, 75), kGreen);
    device.reset();
    SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
}

// The whole of the window's back buffer as the device left it, bottom row first.
std::vector<uint8_t> windowPixels(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A still scene with a pointer turning in front of it, as a question over the paused game: the picture
// after the draws that stay the same is kept, colour and depth, and only the rest is drawn over it. That
// must be the very picture drawn whole, where the moving pointer passes behind a wall, under a glass
// drawn after it, under a glow that the wall hides in part, and under a panel drawn without the depth
// test; through the offscreen target (a window of another size) and straight into the window.
TEST(DeviceWindow, AKeptStillPartOfTheSceneGivesThePictureDrawnWhole) {
    for (const auto& [width, height] : {std::pair{1000, 600}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TempDir dir;
        SDL_Window* window =
            SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        auto device = eng::makeGlRenderDevice();
        ASSERT_TRUE(device->open(window, {}));
        const uint32_t quad = device->createGeometry(unitQuad());
        const uint32_t stars = device->createTexture(quadrantTexture({kBlue, kWhite, kBlack, kBlue}));
        const auto mesh = [&](Rgb c, eng::Mat4 world) {
            eng::DrawMesh m;
            m.geometry = quad;
            m.indexCount = 6;
            m.world = world;
            m.diffuse[0] = c.r / 255.0f;
            m.diffuse[1] = c.g / 255.0f;
            m.diffuse[2] = c.b / 255.0f;
            m.lit = false;
            return m;
        };
        const auto placed = [](float x, float y, float z, float sx, float sy) {
            eng::Mat4 m = scaling(sx, sy, 1);
            m.m[12] = x;
            m.m[13] = y;
            m.m[14] = z;
            return m;
        };
        eng::DrawMesh sky = mesh(kWhite, placed(0, 0, 0.9f, 2, 2)); // the whole view, far away
        sky.texture = stars;
        const eng::DrawMesh wall = mesh(kRed, placed(-0.2f, 0, 0.2f, 0.8f, 1.2f));
        eng::DrawMesh glow = mesh(kYellow, placed(0.1f, 0.3f, 0.5f, 1.0f, 0.4f)); // behind the wall in part
        glow.blend = true;
        glow.diffuse[3] = 0.6f;
        glow.depthWrite = false;
        eng::DrawMesh glass = mesh(kBlue, placed(0.3f, -0.2f, -0.3f, 0.6f, 0.6f));
        glass.blend = true;
        glass.diffuse[3] = 0.5f;
        glass.depthWrite = false;
        eng::DrawMesh panel = mesh(kGreen, placed(0.6f, 0.6f, 0.95f, 0.5f, 0.5f));
        panel.priority = 1;
        panel.depthTest = false;
        const auto frameWithPointerAt = [&](float x, float clear) {
            eng::RenderFrame frame;
            frame.clearColor[0] = clear;
            eng::Mat4 pointer = placed(x, 0.1f * x, 0.4f, 0.4f, 0.4f); // behind the wall, before the glow
            pointer.m[1] = 0.2f * x;                                   // and turning
            frame.meshes = {sky, mesh(kGreen, pointer), wall, glow, glass, panel};
            frame.overlay = {printQuad(x * 16, 2, x * 16 + 1, 1, kWhite)};
            return frame;
        };
        const auto drawn = [&](const eng::RenderFrame& frame) {
            device->draw(frame);
            return windowPixels(width, height);
        };
        // Pictures that begin with the same still draws: the second keeps them, the later ones put them
        // back. Then each picture drawn whole, after one that began otherwise (another clear colour).
        std::vector<std::vector<uint8_t>> kept, whole;
        for (float x : {0.5f, 0.3f, 0.1f, -0.3f, -0.7f, 0.75f})
            kept.push_back(drawn(frameWithPointerAt(x, 0)));
        for (float x : {0.5f, 0.3f, 0.1f, -0.3f, -0.7f, 0.75f}) {
            drawn(frameWithPointerAt(x, 0.5f));
            whole.push_back(drawn(frameWithPointerAt(x, 0)));
        }
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_TRUE(kept[i] == whole[i]) << "picture " << i;
        EXPECT_FALSE(kept[2] == kept[3]) << "the pointer moves";
        device.reset();
        SDL_DestroyWindow(window);
    }
}

TEST(DeviceWindow, FullScreenRendersAtThePictureResolution) {
    TempDir dir;
    auto device = eng::makeGlRenderDevice();
    eng::DisplaySettings settings;
    settings.width = 640;
    settings.height = 480;
    settings.colorBits = 32;
    settings.fullScreen = true;
    settings.vsync = true;
    ASSERT_TRUE(device->open(nullptr, settings));
    EXPECT_GT(device->displayMode(), 0);
    eng::RenderFrame frame;
    frame.overlay.push_back(printQuad(-16, 12, 0, 0, kGreen));
    device->draw(frame);
    const Image shot = shoot(*device, dir);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    EXPECT_RGB(shot.at(160, 120), kGreen);
    EXPECT_RGB(shot.at(480, 360), kBlack);
}

TEST(PictureLayout, FitsTheLargestCentredFourByThree) {
    struct Case {
        int width, height;
        eng::gl::PixelRect expected;
    };
    for (const Case& c : {Case{800, 600, {0, 0, 800, 600}}, Case{1000, 600, {100, 0, 800, 600}},
                          Case{800, 800, {0, 100, 800, 600}}, Case{1920, 1080, {240, 0, 1440, 1080}},
                          Case{0, 600, {}}, Case{-5, -5, {}}}) {
        const auto r = eng::gl::fitPicture(c.width, c.height);
        EXPECT_EQ(r, c.expected) << c.width << "x" << c.height << " -> " << r.x << "," << r.y << " "
                                 << r.width << "x" << r.height;
    }
}

TEST(PictureLayout, NormalMatrixSurvivesAFlattenedScale) {
    const auto n = eng::gl::normalMatrix(scaling(2, 3, 0));
    // Column-major: the image of (0, 0, -1) is minus the third column.
    EXPECT_FLOAT_EQ(n[6], 0);
    EXPECT_FLOAT_EQ(n[7], 0);
    EXPECT_FLOAT_EQ(n[8], 6);
    const auto r = eng::gl::normalMatrix(scaling(2, 2, 2));
    EXPECT_FLOAT_EQ(r[0], 4); // uniform scale: a multiple of the identity
    EXPECT_FLOAT_EQ(r[1], 0);
    const auto m = eng::gl::normalMatrix(scaling(-1, 1, 1)); // mirrored: normals keep their direction
    EXPECT_FLOAT_EQ(m[0], -1);
    EXPECT_FLOAT_EQ(m[4], 1);
    EXPECT_FLOAT_EQ(m[8], 1);
}

} // namespace
