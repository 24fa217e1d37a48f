// Prints: where glyphs land, their colour, and how long a print stays.
#include "engine_fixture.h"
#include "formats/wid.h"

namespace enginetest {
namespace {

// A font baked at 20 pixels per unit: "A" is 10 pixels wide (0.5 units) and 18 tall (0.9 units), its top
// on the line's top; the space is 8 pixels.
std::vector<uint8_t> testFont() {
    eng::WidFont font;
    font.atlasWidth = 32;
    font.atlasHeight = 32;
    font.pixelsPerUnit = 20;
    font.lineHeight = 24;
    font.baseline = 18;
    eng::WidGlyph a;
    a.code = 'A';
    a.x = 2;
    a.y = 4;
    a.w = 10;
    a.h = 18;
    a.xOffset = 0;
    a.yOffset = 18;
    a.advance = 10;
    eng::WidGlyph space;
    space.code = ' ';
    space.advance = 8;
    font.glyphs = {a, space};
    for (char c : std::string("0123456789fps")) {
        eng::WidGlyph g = a;
        g.code = uint32_t(c);
        font.glyphs.push_back(g);
    }
    font.atlasPng = solidPng(32, 32, 255, 255, 255, 255);
    return eng::writeWid(font);
}

class Text : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        writeFile("data/_fontg/Font.wid", testFont());
        open();
        font_ = iFontCreate("data\\_FONTG\\font.WID", 0);
        ASSERT_NE(font_, 0);
    }
    void print(const char* text, float x, float y, float scale, float spacing) {
        const iVector2 at{x, y}, size{scale, scale};
        iPrint(text, &at, &size, spacing, font_);
    }
    iHandle font_ = 0;
};

TEST_F(Text, GlyphsStartAtTheTopLeftCorner) {
    print("AA", -3, 2, 1, 0.2f);
    print("A~A", 0, 0, 0.5f, 0.1f);
    const auto& q = render().overlay;
    ASSERT_EQ(q.size(), 4u);
    EXPECT_FLOAT_EQ(q[0].x0, -3);
    EXPECT_FLOAT_EQ(q[0].y0, 2);
    EXPECT_FLOAT_EQ(q[0].x1, -2.5f);
    EXPECT_FLOAT_EQ(q[0].y1, 1.1f);
    EXPECT_FLOAT_EQ(q[1].x0, -2.3f) << "advance 0.5 plus the spacing";
    EXPECT_FLOAT_EQ(q[0].u0, 2.0f / 32);
    EXPECT_FLOAT_EQ(q[0].v1, 22.0f / 32);
    // Scale halves the glyphs but not the spacing; a missing character takes a space's room.
    EXPECT_FLOAT_EQ(q[2].x1, 0.25f);
    EXPECT_FLOAT_EQ(q[2].y1, -0.45f);
    EXPECT_FLOAT_EQ(q[3].x0, 0.25f + 0.1f + 0.2f + 0.1f);
}

TEST_F(Text, ColourComesFromTheLastColourSet) {
    iPrintColorSet(1, 0.5f, 0, 0.25f);
    print("A", 0, 0, 1, 0);
    iPrintColorSet(1, 1, 1, 1);
    print("A", 5, 0, 1, 0);
    const auto& q = render().overlay;
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].color[1], 0.5f);
    EXPECT_FLOAT_EQ(q[0].color[3], 0.25f);
    EXPECT_FLOAT_EQ(q[1].color[1], 1);
    const auto trace = iEngineFramePrints();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].text, "A");
    EXPECT_FLOAT_EQ(trace[1].x, 5);
    EXPECT_FLOAT_EQ(trace[0].color[2], 0);
}

// A print stays through any number of pictures until hidden; each frame starts with none, so texts
// printed anew every frame (the HUD, the level banner) never pile up.
TEST_F(Text, PrintsLastUntilHiddenOrTheNextFrame) {
    iCoreRunBegin();
    print("A", 0, 0, 1, 0);
    EXPECT_EQ(render().overlay.size(), 1u);
    EXPECT_EQ(render().overlay.size(), 1u);
    iPrintsHide();
    EXPECT_TRUE(render().overlay.empty());
    print("A A", 0, 0, 1, 0);
    iCoreRunEnd();
    EXPECT_EQ(iEngineFramePrints().size(), 1u) << "still readable after the frame ends";
    iCoreRunBegin();
    EXPECT_TRUE(iEngineFramePrints().empty());
    EXPECT_TRUE(render().overlay.empty());
    iCoreRunEnd();
}

TEST_F(Text, FrameCounterAppearsInTheTopRightCorner) {
    iEngineShowFrameCounter(true);
    for (int i = 0; i < 100; ++i)
        frame();
    const auto& q = render().overlay;
    iEngineShowFrameCounter(false);
    // "77 fps": five glyphs, the last ending at the right margin, on the top line.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_NEAR(q.back().x1, 15.8, 1e-4);
    EXPECT_NEAR(q.front().y0, 11.8, 1e-4);
    EXPECT_TRUE(iEngineFramePrints().empty()) << "the counter is no print of the game";
}

} // namespace
} // namespace enginetest
