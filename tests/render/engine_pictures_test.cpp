// The whole engine on the real devices: scenes made with the flat engine calls, checked on screenshots.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/backend/gl/png_write.h"
#include "engine/engine.h"
#include "engine/engine_ext.h"
#include "formats/wid.h"
#include "platform/platform.h"
#include "render_support.h"
#include "storage/storage.h"

using namespace render_test;

namespace {

// Each test starts the engine on a real window, builds a small scene, renders it once or twice and
// compares single pixels of the screenshot with pure colours. The fixture first writes a model, a
// red texture and a one-glyph font into a temporary game folder, then opens platform, window, core
// and camera in that order. Tests share its camera handle and get pictures through renderAndShoot.
// Probes sit a few pixels either side of an expected edge, which pins down position and size.
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0};

// The sprite model: a flat 1.6 x 1.6 square facing -z, texture v = 0 along its top edge.
constexpr const char* kSpriteModel = R"(xof 0303txt 0032
Mesh Square {
 4;
 -0.8;-0.8;0;, 0.8;-0.8;0;, 0.8;0.8;0;, -0.8;0.8;0;;
 2;
 3;0,1,2;, 3;0,2,3;;
 MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }
 MeshTextureCoords { 4; 0;1;, 1;1;, 1;0;, 0;0;; }
}
)";

class EnginePictureTest : public testing::Test {
protected:
    void SetUp() override {
        storage::SetGameFolder(dir_.path());
        write("data/sprite.x", std::string(kSpriteModel));
        std::vector<uint8_t> red(16 * 16 * 4);
        // The vector starts zeroed, so setting only bytes 0 and 3 of each texel gives opaque red.
        for (size_t i = 0; i < red.size(); i += 4)
            red[i] = red[i + 3] = 255;
        ASSERT_TRUE(eng::gl::writePng(dir_.file("data/red.png"), 16, 16, red));
        writeFont();

        // The last argument 0 keeps a driver already chosen in the environment. This has to
        // precede platform::init to be in place when that runs.
        setenv("SDL_AUDIODRIVER", "dummy", 0); // the sound card plays no part in these pictures
        std::string error;
        ASSERT_TRUE(platform::init({}, &error)) << error;
        window_ = platform::createWindow({0, 0, 806, 606, "NovaVanguard", "Nova Vanguard"});
        ASSERT_NE(window_, nullptr);
        iEngineConfigure({});
        ASSERT_EQ(iCoreOpen(platform::nativeHandle(window_), 0), 1);
        const CoreSettingsBlock block = {0, 0, 480000 * 32, 0, 0, -1};
        ASSERT_EQ(iCoreSettings(block), 1);
        camera_ = iCameraCreate(0, 0, 1, 1);
    }

    // GoogleTest calls this even when a fatal assertion stopped SetUp, so it can follow a partial
    // start. The core closes before the platform that supplied its window handle.
    void TearDown() override {
        iCoreClose();
        platform::shutdown();
        storage::SetGameFolder({});
    }

    void write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(dir_.path() / std::filesystem::path(relative).parent_path());
        std::ofstream(dir_.path() / relative) << text;
    }

    // One glyph, "A": a solid 16 x 16 block that is one print unit square at scale 1.
    void writeFont() {
        eng::WidFont font;
        font.atlasWidth = font.atlasHeight = 16;
        font.pixelsPerUnit = 16;
        font.lineHeight = 16;
        font.baseline = 16;
        font.glyphs.push_back({'A', 0, 0, 16, 16, 0, 16, 16});
        std::vector<uint8_t> white(16 * 16 * 4, 255);
        ASSERT_TRUE(eng::gl::writePng(dir_.file("atlas.png"), 16, 16, white));
        // The font holds the encoded PNG bytes, not pixels, so the atlas is written to disk and
        // read back in binary.
        std::ifstream in(dir_.file("atlas.png"), std::ios::binary);
        font.atlasPng.assign(std::istreambuf_iterator<char>(in), {});
        const std::vector<uint8_t> bytes = eng::writeWid(font);
        write("data/_fontg/font.wid", std::string(bytes.begin(), bytes.end()));
    }

    // A failed screenshot gives an empty Image.
    Image renderAndShoot() {
        iRender();
        const std::string path = dir_.file("shot.png");
        if (!iEngineScreenshot(path.c_str())) return {};
        return readPng(path);
    }

    TempDir dir_;
    platform::Window* window_ = nullptr;
    iHandle camera_ = 0;
};

// The size checks are fatal and leave this function, so no pixel is read from a picture of another
// size.
void expectFilled(const Image& shot, Rgb colour) {
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    for (auto [x, y] : {std::pair{1, 1}, {798, 1}, {1, 598}, {798, 598}, {400, 300}}) {
        EXPECT_RGB(shot.at(x, y), colour) << "at " << x << "," << y;
    }
}

TEST_F(EnginePictureTest, SpriteOfScaleTwentyByFifteenFillsThePicture) {
    // The file on disk is data/sprite.x: the backslash and the capital S must both be resolved, as
    // must RED.png below.
    const iHandle sprite = iSpriteCreate("data\\Sprite.x", camera_);
    iSpriteTextureSet(sprite, iTextureCreate("data\\RED.png"));
    // The 1.6 square becomes 32 x 24 units, which at 25 pixels a unit is exactly 800 x 600.
    const iVector2 scale{20, 15}, centre{0, 0};
    iSpriteScaleSet(sprite, &scale);
    iSpriteLocationSet(sprite, &centre);
    iSpriteShow(sprite);
    expectFilled(renderAndShoot(), kRed);

    // Now 16 x 12 units centred on (-8, 6): x -16..0 and y 0..12, the top left quarter, with edges
    // at pixel column 400 and row 300.
    const iVector2 half{10, 7.5f}, topLeft{-8, 6};
    iSpriteScaleSet(sprite, &half);
    iSpriteLocationSet(sprite, &topLeft);
    const Image quarter = renderAndShoot();
    EXPECT_RGB(quarter.at(200, 150), kRed);
    EXPECT_RGB(quarter.at(395, 295), kRed);
    EXPECT_RGB(quarter.at(405, 150), kBlack);
    EXPECT_RGB(quarter.at(200, 305), kBlack);
}

TEST_F(EnginePictureTest, MenuBackdropMeshFillsTheMenuCameraView) {
    // The light's direction is opposite to the square's normal (0, 0, -1), and the texture must
    // come out at full red.
    const iVector eye{0, 10, 0}, target{0, 10, 10}, light{0, 0, 1};
    const iColor white{1, 1, 1, 0};
    iCameraLocationSet(camera_, &eye);
    iCameraLookAt(camera_, &target, 1);
    iLightDirectionalSet(&light, &white);
    const iHandle backdrop = iMeshCreate("data\\Sprite.x");
    iMeshTextureSet(backdrop, iTextureCreate("data\\red.png"));
    // 1.6 x 19.36 by 1.6 x 14.52 is about 31 x 23.2 units, the picture's 4:3 shape. Scaling z by 0
    // loses nothing, as the model is flat.
    iMeshScaleSet(backdrop, 19.36f, 14.52f, 0);
    iMeshLocationSet(backdrop, 0, 10, 20);
    iMeshShow(backdrop);
    expectFilled(renderAndShoot(), kRed);

    iMeshLocationSet(backdrop, 0, 10, 40); // twice as far: half the picture's width and height
    const Image far = renderAndShoot();
    // The edges should now lie near column 200 and row 150; the probes leave 10 to 15 pixels of
    // slack.
    EXPECT_RGB(far.at(400, 300), kRed);
    EXPECT_RGB(far.at(215, 300), kRed);
    EXPECT_RGB(far.at(185, 300), kBlack);
    EXPECT_RGB(far.at(400, 160), kRed);
    EXPECT_RGB(far.at(400, 140), kBlack);
}

TEST_F(EnginePictureTest, PrintedTextShowsAtItsPrintSpacePosition) {
    const iHandle font = iFontCreate("data\\_fontg\\font.wid", camera_);
    ASSERT_NE(font, 0);
    // Printing happens between begin and end, yet the text must still appear in the render that
    // follows.
    iCoreRunBegin();
    iPrintColorSet(0, 1, 0, 1);
    const iVector2 at{-8, 6}, scale{1, 1};
    iPrint("A", &at, &scale, 0, font);
    iCoreRunEnd();
    const Image shot = renderAndShoot();
    // Print units are 25 pixels: the glyph covers x -8..-7 and y 6..5, pixels (200..225, 150..175).
    EXPECT_RGB(shot.at(212, 162), kGreen);
    EXPECT_RGB(shot.at(195, 162), kBlack);
    EXPECT_RGB(shot.at(230, 162), kBlack);
    EXPECT_RGB(shot.at(212, 145), kBlack);
    EXPECT_RGB(shot.at(212, 180), kBlack);
}

} // namespace

// A far band bowed toward the camera at its ends, 5200 units wide and 2000 high (8 columns), as the
// game's sky is.
static std::string bowedBand() {
    std::string vertices, coords, faces;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i <= 8; ++i) {
            const float x = -2600 + 650 * float(i), y = row ? 1000 : -1000;
            const float bow = 700 * (x / 10000) * (x / 10000);
            vertices += std::to_string(x) + ";" + std::to_string(y) + ";" + std::to_string(-bow) + ";,";
            coords += std::to_string(float(i) / 8) + ";" + std::to_string(row ? 0 : 1) + ";,";
        }
    for (int i = 0; i < 8; ++i) {
        const int a = i, b = i + 1, c = 9 + i + 1, d = 9 + i;
        faces += "3;" + std::to_string(a) + "," + std::to_string(c) + "," + std::to_string(b) + ";,3;" +
                 std::to_string(a) + "," + std::to_string(d) + "," + std::to_string(c) + ";,";
    }
    vertices.back() = faces.back() = coords.back() = ';';
    return "xof 0303txt 0032\nMesh Band {\n 18;\n " + vertices + ";\n 16;\n " + faces +
           ";\n MeshNormals { 1; 0;0;-1;; 16; " +
           [] {
               std::string n;
               for (int k = 0; k < 16; ++k)
                   n += std::string("3;0,0,0;") + (k < 15 ? "," : ";");
               return n;
           }() +
           " }\n MeshTextureCoords { 18; " + coords + "; }\n}\n";
}

// Two copies of the band side by side, overlapping at their ends, each drawn on its own side of the
// line between them: together they still cover every pixel either covers, whether they lie so that
// each keeps its side (4010 apart) or too far apart for that (5000).
TEST_F(EnginePictureTest, OverlappingCopiesOfAFarBandLeaveNoGap) {
    write("data/band.x", bowedBand());
    const iVector eye{0, 0, 0}, target{0, 0, 10}, light{0, 0, 1};
    const iColor white{1, 1, 1, 0};
    iCameraLocationSet(camera_, &eye);
    iCameraLookAt(camera_, &target, 1);
    iLightDirectionalSet(&light, &white);
    const iHandle texture = iTextureCreate("data\\red.png");
    iHandle copies[2];
    for (iHandle& copy : copies) {
        copy = iMeshCreate("data\\band.x");
        iMeshTextureSet(copy, texture);
        iMeshShow(copy);
    }
    for (const float apart : {4010.0f, 5000.0f}) {
        iMeshLocationSet(copies[0], -apart / 2, 0, 2200);
        iMeshLocationSet(copies[1], apart / 2, 0, 2200);
        const Image shot = renderAndShoot();
        ASSERT_EQ(shot.width, 800);
        int gaps = 0;
        for (int y = 100; y < 500; y += 2)
            for (int x = 0; x < 800; ++x)
                gaps += shot.at(x, y).r < 200;
        EXPECT_EQ(gaps, 0) << apart << " apart";
        EXPECT_RGB(shot.at(400, 300), kRed);
        EXPECT_RGB(shot.at(400, 20), kBlack);
    }
}
