// The promotional screen's description file: a sound file, and each kind of fault that turns it off.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "promo/promo_description.h"
#include "promo/promo_screen.h"

namespace {

// Stands in for the disk: the reader asks a function whether a path is a file, so the tests need
// no real pictures.
const std::set<std::string> kFiles = {"bg.png", "n1.png", "h1.png", "doc.html", "ne.png", "he.png", "we.png"};

PromoDescription read(const std::string& text) {
    std::istringstream in(text);
    return ReadPromoDescription(in, [](const std::string& p) { return kFiles.count(p) > 0; });
}

// Two buttons: a link, then the exit button; the lines after the buttons are given by `tail`.
std::string file(const std::string& tail = "100 200\n5\n255 128 0\nTRUE\n30\n",
                 const std::string& first = "2") {
    // The order is fixed: the button count, the background, then for the link its hover and normal
    // rectangles, two pictures and the document. The exit button has three rectangles and three
    // pictures but no document. Rectangles are left, top, width, height.
    return first + "\nbg.png\n" + "10 20 30 40\n11 21 31 41\nn1.png\nh1.png\ndoc.html\n" +
           "500 400 200 60\n510 410 180 50\n520 420 160 40\nne.png\nhe.png\nwe.png\n" + tail;
}

// The sound file with `spaces` leading spaces on every line.
std::string padded(size_t spaces) {
    // Each of the 18 line ends is followed by the spaces and one more run goes in front, 19 runs
    // in all. With 3000 spaces that is a little over 57,000 characters, which is accepted; with
    // 3900 it is over 74,100, which is refused, though no line comes near the 5000 of the
    // endless-line case.
    std::string out;
    for (char c : file())
        out += c == '\n' ? "\n" + std::string(spaces, ' ') : std::string(1, c);
    return std::string(spaces, ' ') + out;
}

TEST(PromoDescription, ASoundFile) {
    const PromoDescription d = read(file());
    ASSERT_TRUE(d.enabled);
    EXPECT_EQ(d.buttonCount, 2);
    EXPECT_EQ(d.background, "bg.png");
    // Stops the test when the count is wrong, since both buttons are indexed below.
    ASSERT_EQ(d.buttons.size(), 2u);
    const PromoButtonSpec& link = d.buttons[0];
    EXPECT_EQ(link.hoverRect.left, 10);
    EXPECT_EQ(link.normalRect.height, 41);
    EXPECT_EQ(link.link, "doc.html");
    EXPECT_EQ(link.waitImage, "n1.png") << "a link button waits with its normal picture";
    // The file has no wait rectangle for a link, so the normal one, 11 21 31 41, serves again.
    EXPECT_EQ(link.waitRect.top, 21);
    const PromoButtonSpec& exit = d.buttons[1];
    // The exit button has no document line either; the reader gives it this fixed word as its
    // link.
    EXPECT_EQ(exit.link, "exit");
    EXPECT_EQ(exit.waitRect.width, 160);
    EXPECT_EQ(exit.waitImage, "we.png");
    EXPECT_EQ(d.textX, 100);
    EXPECT_EQ(d.textY, 200);
    EXPECT_EQ(d.countdown, 5);
    EXPECT_EQ(d.red, 255);
    EXPECT_EQ(d.green, 128);
    EXPECT_TRUE(d.fontSizeGiven);
    EXPECT_EQ(d.fontSize, 30);
}

TEST(PromoDescription, LenientWhereTheFormatAllows) {
    // The rows whose fourth line is not TRUE have no size after it and are still complete. The
    // padded row also shows that file names are found behind leading spaces.
    struct Case {
        std::string text;
        const char* what;
    } cases[] = {
        {file("100 200 999 extra\n0\n1 2 3 4\nnope\n"), "numbers beyond those needed are ignored"},
        {file("  100 200\n   5\n+1 -0 3\nTRUE\n30\n"), "leading spaces and signs"},
        {file("100 200\r\n5\r\n1 2 3\r\nTRUE\r\n30\r\n"), "Windows line ends"},
        {file("100 200\n-4\n1 2 3\nx\n"), "a negative count is an exit ready at once"},
        {padded(3000), "long lines within the bounds"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(read(c.text).enabled) << c.what;
}

TEST(PromoDescription, TextSizeFromTheExitButtonWithoutExactlyTRUE) {
    // The comparison is exact: case matters, and so does a trailing space. Anything else means
    // that no size line follows.
    for (const char* line : {"true", "TRUE ", "", "False"}) {
        const PromoDescription d = read(file(std::string("1 2\n0\n1 2 3\n") + line + "\n"));
        EXPECT_TRUE(d.enabled) << line;
        EXPECT_FALSE(d.fontSizeGiven) << line;
        // The 50 is the last number of the exit button's second rectangle, 510 410 180 50, and 0.4
        // x 50 gives 20.
        EXPECT_EQ(d.fontSize, 20) << "0.4 x the exit button's normal height 50, for '" << line << "'";
    }
    // An empty line is accepted above, but here the file stops after the colour, and a missing
    // line is a fault.
    EXPECT_EQ(read(file("1 2\n0\n1 2 3\n")).enabled, false) << "the TRUE line itself must be there";
    EXPECT_EQ(read(file("1 2\n0\n1 2 3\nTRUE\n")).enabled, false) << "TRUE without the size";
}

TEST(PromoDescription, EveryFaultDisables) {
    // The replaced rows call file() twice: once for the text to change and once to find the place,
    // which works because both calls return the same text. The length given must match the words
    // taken out, or the lines around them would be damaged too.
    struct Case {
        std::string text;
        const char* what;
    } cases[] = {
        {"", "an empty file"},
        {file("100  200\n5\n255 128 0\nTRUE\n30\n"), "two spaces between numbers"},
        {file("100 200\n\n255 128 0\nTRUE\n30\n"), "an empty number line"},
        {file("100 200\n   \n255 128 0\nTRUE\n30\n"), "a number line of spaces"},
        {file("100 2x\n5\n255 128 0\nTRUE\n30\n"), "a token that is no number"},
        {file("100\n5\n255 128 0\nTRUE\n30\n"), "too few numbers"},
        {file("100 200\n5\n255 128 0\nTRUE\n99999999999\n"), "a number beyond 32 bits"},
        {file("100 200\n5\n256 0 0\nTRUE\n30\n"), "a colour above 255"},
        {file("100 200\n5\n"), "the file ends early"},
        {file("", "0"), "no exit button"},
        {file("", "-1"), "a negative count of buttons"},
        {file("", std::to_string(kMaxPromoButtons + 1)), "more buttons than the bound"},
        {"2\nmissing.png\n", "a background that is no file"},
        {"2\n\n", "an empty background line"},
        {file().replace(file().find("doc.html"), 8, "gone.html"), "a document that is no file"},
        {file().replace(file().find("we.png"), 6, "      "), "an empty wait picture"},
        {file().replace(file().find("10 20 30 40"), 11, "10 20 2147483647 40"),
         "a rectangle beyond the bounds"},
        {file().replace(file().find("500 400"), 7, "-10001 400"), "a rectangle far off the picture"},
        {file().replace(file().find("bg.png"), 6, std::string(5000, 'b')), "an endless line"},
        {padded(3900), "a file beyond the size bound"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(read(c.text).enabled) << c.what;
}

TEST(PromoDescription, AfterAFaultEveryValueIsZeroOrEmpty) {
    // The second number is a letter, which reads as 0 and marks the fault; 30 and 40 after it are
    // still taken.
    const PromoDescription d = read("2\nbg.png\n10 x 30 40\n11 21 31 41\nn1.png\nh1.png\ndoc.html\n");
    EXPECT_FALSE(d.enabled);
    // The list gets its size from the count on the first line, so both buttons exist even though
    // reading stopped in the first one.
    ASSERT_EQ(d.buttons.size(), 2u);
    EXPECT_EQ(d.buttons[0].hoverRect.left, 10) << "the rest of the faulty line is still read";
    EXPECT_EQ(d.buttons[0].hoverRect.top, 0);
    EXPECT_EQ(d.buttons[0].hoverRect.width, 30);
    EXPECT_EQ(d.buttons[0].normalRect.left, 0) << "later lines are not";
    EXPECT_EQ(d.buttons[0].normalImage, "");
    EXPECT_EQ(d.countdown, 0);
    EXPECT_EQ(read("2\nelsewhere.png\n").background, "") << "a path that names no file is never kept";
}

// The centre is turned into scene units at 0.011575 a pixel, with y counted from the bottom. For
// the whole picture the centre is 400, 300: 400 x 0.011575 - 4.63 is 0, and 300 x 0.011575 +
// 6.5275 is 10.
TEST(PromoScreen, PlacementAndHoverBounds) {
    const PromoPlacement whole = PlaceRect({0, 0, 800, 600});
    EXPECT_NEAR(whole.x, 0, 1e-5);
    EXPECT_NEAR(whole.y, 10, 1e-5);
    EXPECT_NEAR(whole.scaleX, 5.77, 1e-5);
    EXPECT_NEAR(whole.scaleY, 4.3275, 1e-5);
    // Half of 3 is taken as 1, so x is 1 + 1 = 2 and y is 600 - 0 - 1 = 599.
    const PromoPlacement odd = PlaceRect({1, 0, 3, 3}); // halves toward zero: centre pixel 2, 599
    EXPECT_NEAR(odd.x, 2 * 0.011575 - 4.63, 1e-5);
    EXPECT_NEAR(odd.y, 599 * 0.011575 + 6.5275, 1e-5);

    TButton b;
    // Both edges belong to the button: from 100 to 150 across and from 200 to 220 down, so 150,
    // 220 hits while 151 or 221 misses.
    b.NormalRect = {100, 200, 50, 20};
    b.HoverRect = {0, 0, 800, 600}; // the hover test uses the normal rectangle only
    struct Case {
        int x, y;
        bool hover;
    } cases[] = {{100, 200, true},  {150, 220, true},  {99, 210, false},
                 {151, 210, false}, {120, 221, false}, {120, 199, false}};
    // The same button is used throughout, with the hits first, so the misses also prove that an
    // earlier hover is taken back.
    for (const Case& c : cases) {
        b.UpdateHover(c.x, c.y);
        EXPECT_EQ(b.Hover, c.hover) << c.x << "," << c.y;
    }
}

} // namespace
