// The promotional screen's meshes, pointer and countdown.
#include "promo/promo_screen.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "online/online_link.h"
#include "platform/platform.h"
#include "state/shared_state.h"

namespace {

constexpr const char* kSprite = "data\\Sprite.x";

// Empty until CreatePromoScreen runs; each later call there replaces the whole screen, buttons and
// countdown included.
std::unique_ptr<TShareScreen> g_screen;

bool fileExists(const std::string& path) {
    return FindGameFile(path).has_value();
}

// The screen's pictures come from the game folder only: one elsewhere (an absolute path, "..", a link
// leading out) is not loaded and turns the screen off.
bool pictureAllowed(const std::string& path) {
    return GameFolderFile(path).has_value();
}

// The mesh is made and placed even when the picture is refused; it then merely has no texture.
// Buttons share depth 6 with the background and differ from it in render priority, 10 against 2.
iHandle makePicture(const std::string& path, const PromoRect& r, int32_t priority) {
    iHandle mesh = iMeshCreate(kSprite);
    if (pictureAllowed(path)) iMeshTextureSet(mesh, iTextureCreate(path.c_str()));
    const PromoPlacement p = PlaceRect(r);
    iMeshLocationSet(mesh, p.x, p.y, 6);
    iMeshScaleSet(mesh, p.scaleX, p.scaleY, 0);
    iMeshRenderPrioritySet(mesh, priority);
    return mesh;
}

struct Pointer {
    bool inside = false;
    long double x = 0, y = 0; // print space
};

// The pointer as the pointer handler finds it (that handler does not run on this screen): the cursor over
// the window's client area when windowed, the engine's mouse in full screen.
Pointer readPointer() {
    // Every early return leaves inside false with x and y at 0, which is the middle of the
    // picture, so callers must test inside before using the position.
    Pointer p;
    if (G.Settings.WindowMode == 1) {
        platform::Window* window = platform::findWindow("NovaVanguard");
        if (!window) return p;
        const platform::Point cursor = platform::cursorPosition();
        const platform::Point origin = platform::clientOrigin(window);
        const platform::Point size = platform::clientSize(window);
        const int left = origin.x, top = origin.y + platform::captionHeight();
        const int right = origin.x + size.x, bottom = origin.y + size.y;
        // The edges count as inside. A client area without width or height is turned away here
        // because the mapping below divides by both.
        if (cursor.x < left || cursor.x > right || cursor.y < top || cursor.y > bottom || right == left ||
            bottom == top) {
            platform::showCursor(true);
            return p;
        }
        iMeshShow(G.Cursor3D);
        // Maps the client area to print space, 32 wide and 24 high with 0 in the middle: the left
        // edge gives -16, the right edge 16. The height is measured from the bottom because y
        // grows upward.
        p.x = static_cast<long double>(cursor.x - left) / (right - left) * 32 - 16;
        p.y = static_cast<long double>(bottom - cursor.y) / (bottom - top) * 24 - 12;
        platform::showCursor(false);
    } else {
        iMeshShow(G.Cursor3D);
        p.x = iMouseX() * 32.0L - 16;
        p.y = 12 - iMouseY() * 24.0L;
    }
    p.inside = true;
    const iVector2 at{static_cast<float>(p.x), static_cast<float>(p.y)};
    iSpriteLocationSet(G.PointerSprite, &at);
    iVector camera{};
    iCameraLocation(G.Camera, &camera);
    if (camera.z > -1)
        iMeshLocationSet(G.Cursor3D, static_cast<float>(p.x / 6.9L + 0.08L),
                         static_cast<float>(p.y / 6.9L + 10 - 0.05L), 3);
    return p;
}

} // namespace

// Turns pixels with y down into scene units with y up. The whole picture (0, 0, 800, 600) gives x
// = 400 * 0.011575 - 4.63 = 0, y = 300 * 0.011575 + 6.5275 = 10 and scales 5.77 and 4.3275, the
// very values Load gives the background, so both must change together. Halves are whole pixels: a
// width of 5 counts as 2.
PromoPlacement PlaceRect(const PromoRect& r) {
    PromoPlacement p;
    p.x = static_cast<float>((r.left + r.width / 2) * 0.011575 - 4.63);
    p.y = static_cast<float>((600 - r.top - r.height / 2) * 0.011575 + 6.5275);
    p.scaleX = static_cast<float>(r.width * 0.0072125);
    p.scaleY = static_cast<float>(r.height * 0.0072125);
    return p;
}

void TButton::Create(const PromoButtonSpec& button) {
    HoverRect = button.hoverRect, NormalRect = button.normalRect, WaitRect = button.waitRect;
    Link = button.link;
    HoverImage = button.hoverImage, NormalImage = button.normalImage, WaitImage = button.waitImage;
    if (!HoverImage.empty()) HoverMesh = makePicture(HoverImage, HoverRect, 10);
    if (!NormalImage.empty()) NormalMesh = makePicture(NormalImage, NormalRect, 10);
    if (!WaitImage.empty()) WaitMesh = makePicture(WaitImage, WaitRect, 10);
    Hover = false;
    Visible = true;
    Ready = !IsExit();
}

void TButton::UpdateHover(int32_t px, int32_t py) {
    // The normal rectangle decides even while the hover picture is on view, so a hover picture of
    // another size or place can't make the button flicker between the two.
    const PromoRect& r = NormalRect;
    Hover = px >= r.left && px <= r.left + r.width && py >= r.top && py <= r.top + r.height;
}

void TButton::Click(long double countdown) {
    if (!IsExit()) {
        OpenDocument(Link); // a document of the game folder only; anything else is not opened
        return;
    }
    // Update passes the count before taking off the current frame's time, so the exit button
    // answers from the frame after the one in which the count ran out.
    if (countdown <= 0) iExit();
}

void TButton::Show() {
    // Hiding all three first leaves at most one on view, whichever state the button was in last
    // frame.
    for (iHandle m : {HoverMesh, NormalMesh, WaitMesh})
        if (m) iMeshHide(m);
    if (!Visible) return;
    iHandle shown = !Ready ? WaitMesh : Hover ? HoverMesh : NormalMesh;
    if (shown) iMeshShow(shown);
}

void TShareScreen::Load(const std::string& file) {
    const std::optional<std::string> path = FindGameFile(file);
    std::ifstream in;
    std::error_code ec;
    // A file over the limit leaves the stream unopened; the reader then meets the end at once and
    // returns a disabled description.
    if (path && std::filesystem::file_size(*path, ec) <= kMaxPromoFileBytes && !ec) in.open(*path);
    if (!path || !in) {
        Enabled = false;
        return;
    }
    PromoDescription d = ReadPromoDescription(in, fileExists);
    // The reader asked only whether each path is found, so pictures get the folder check here.
    // Empty paths are skipped because the reader has already counted them as faults.
    for (const PromoButtonSpec& b : d.buttons)
        for (const std::string* picture : {&b.normalImage, &b.hoverImage, &b.waitImage})
            if (!picture->empty() && !pictureAllowed(*picture)) d.enabled = false;
    if (!d.background.empty() && !pictureAllowed(d.background)) d.enabled = false;
    ButtonCount = d.buttonCount;
    Background = d.background;
    BackgroundMesh = iMeshCreate(kSprite);
    if (pictureAllowed(Background)) iMeshTextureSet(BackgroundMesh, iTextureCreate(Background.c_str()));
    iMeshLocationSet(BackgroundMesh, 0, 10, 6);
    iMeshScaleSet(BackgroundMesh, 5.77f, 4.3275f, 0);
    iMeshRenderPrioritySet(BackgroundMesh, 2);
    for (const PromoButtonSpec& button : d.buttons) {
        // Buttons are appended, never cleared, so Load expects a freshly made screen.
        Buttons.emplace_back();
        Buttons.back().Create(button);
    }
    TextX = d.textX, TextY = d.textY;
    Countdown = d.countdown;
    TextRed = d.red, TextGreen = d.green, TextBlue = d.blue;
    FontSizeGiven = d.fontSizeGiven;
    FontSize = d.fontSize;
    Enabled = d.enabled;
}

void TShareScreen::UpdatePointer() {
    if (!Enabled) {
        iExit();
        return;
    }
    const Pointer p = readPointer();
    // Print space back to picture pixels: x = -8 gives 8 / 32 * 800 = 200, and y = 6 gives 6 / 24
    // * 600 = 150.
    const auto px = static_cast<int32_t>(std::trunc((p.x + 16) / 32 * 800));
    const auto py = static_cast<int32_t>(std::trunc((12 - p.y) / 24 * 600));
    for (TButton& b : Buttons) {
        if (p.inside)
            b.UpdateHover(px, py);
        else
            b.Hover = false;
    }
}

void TShareScreen::Update() {
    // Reached on a disabled screen too, since UpdatePromoScreen calls this even after
    // UpdatePointer has asked to exit.
    if (!Enabled) return;
    if (iMouseButtonClick(0))
        for (TButton& b : Buttons)
            if (b.Hover) b.Click(Countdown);
    G.CursorSpin += 3 * G.FrameScale;
    if (G.CursorSpin > 360) G.CursorSpin = 0;
    iMeshEulerOrientationSet(G.Cursor3D, static_cast<float>(G.CursorSpin), 0, 150, "xyz");
    iMeshShow(BackgroundMesh);
    for (TButton& b : Buttons)
        b.Show();
    if (Countdown > 0) Countdown -= kFrameUnitSeconds * G.FrameScale;
    if (Countdown <= 0) {
        for (TButton& b : Buttons)
            if (b.IsExit()) b.Ready = true;
        return;
    }
    // Rounds up to the second in progress: 4.3 left prints 5 and 0.2 prints 1. Zero is never
    // printed because of the return above.
    const long long n = static_cast<long long>(std::trunc(Countdown + 1));
    iPrintColorSet(TextRed / 256.0f, TextGreen / 256.0f, TextBlue / 256.0f, 1);
    // 0.04 is 32 / 800 and also 24 / 600, print units per pixel, so text at (400, 300) lands at
    // (0, 0).
    const iVector2 at{TextX * 0.04f - 16, 12 - TextY * 0.04f};
    const iVector2 size{FontSize * 0.04f, FontSize * 0.04f};
    iPrint(std::to_string(n).c_str(), &at, &size, 2, G.Font1);
}

void CreatePromoScreen() {
    g_screen = std::make_unique<TShareScreen>();
    g_screen->Load();
}

void UpdatePromoScreen() {
    if (!g_screen) {
        iExit();
        return;
    }
    g_screen->UpdatePointer();
    g_screen->Update();
}
