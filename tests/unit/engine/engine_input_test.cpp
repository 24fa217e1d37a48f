// Keys, buttons and the pointer as the game polls them frame by frame.
#include "engine_fixture.h"
#include "platform/platform.h"

namespace enginetest {
namespace {

using Input = EngineTest;

TEST_F(Input, ClicksLastForTheFrameTheKeyWentDown) {
    open("1 key down 57\n"
         "3 key up 57\n"
         "4 key down 28\n4 key up 28\n"
         "5 button down right\n"
         "6 button up right\n");
    struct Expect {
        int down57, click57, down28, click28, buttonDown, buttonClick;
    };
    const Expect frames[] = {
        {1, 1, 0, 0, 0, 0}, // 1: down and clicked
        {1, 0, 0, 0, 0, 0}, // 2: still held, the click is gone
        {0, 0, 0, 0, 0, 0}, // 3: released
        {0, 0, 0, 1, 0, 0}, // 4: pressed and released within the frame still clicks
        {0, 0, 0, 0, 1, 1}, // 5
        {0, 0, 0, 0, 0, 0}, // 6
    };
    int n = 0;
    for (const Expect& e : frames) {
        ++n;
        frame([&] {
            EXPECT_EQ(iKeyDown(57), e.down57) << "frame " << n;
            EXPECT_EQ(iKeyClick(57), e.click57) << "frame " << n;
            EXPECT_EQ(iKeyDown(28), e.down28) << "frame " << n;
            EXPECT_EQ(iKeyClick(28), e.click28) << "frame " << n;
            EXPECT_EQ(iMouseButtonDown(1), e.buttonDown) << "frame " << n;
            EXPECT_EQ(iMouseButtonClick(1), e.buttonClick) << "frame " << n;
            EXPECT_EQ(iMouseButtonClick(0), 0) << "frame " << n;
        });
    }
}

TEST_F(Input, PointerFollowsMovesAndRelativeMotion) {
    open("1 mouse 8 -6\n"
         "2 motion 80 -30\n"
         "3 motion 100000 0\n");
    platform::WindowShape shape;
    platform::Window* window = platform::createWindow(shape);
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(iMouseX(), 0.5f);
    iMouseResolutionSet(800);
    frame();
    // Print space (8, -6) is three quarters across and three quarters down.
    EXPECT_NEAR(iMouseX(), 0.75, 0.01);
    EXPECT_NEAR(iMouseY(), 0.75, 0.01);
    const iVector2 centre{0.5f, 0.5f};
    iMouseReset(&centre);
    frame();
    EXPECT_NEAR(iMouseX(), 0.6, 1e-5);  // 80 of 800 counts across the width
    EXPECT_NEAR(iMouseY(), 0.45, 1e-5); // the same distance on the 4:3 picture's height
    frame();
    EXPECT_FLOAT_EQ(iMouseX(), 1) << "the pointer stays in the picture";
    platform::destroyWindow(window);
}

TEST_F(Input, EscapeEndsTheLoopOnlyWhenEnabled) {
    open("1 key down 1\n2 key up 1\n3 key down 1\n");
    iEscEnable(0);
    frame();
    EXPECT_EQ(iCoreIsRendering(), 1);
    EXPECT_EQ(iKeyDown(1), 1);
    iEscEnable(1);
    frame();
    EXPECT_EQ(iCoreIsRendering(), 1);
    frame();
    EXPECT_EQ(iCoreIsRendering(), 0);
}

} // namespace
} // namespace enginetest
