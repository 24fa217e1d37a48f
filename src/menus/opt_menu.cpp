#include "menus/opt_menu.h"

#include <cstring>
#include <iterator>

#include "engine/engine_ext.h"
#include "game/game_link.h"
#include "menus/key_names.h"
#include "menus/screen_kit.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "state/records.h"
#include "state/restart.h"
#include "state/shared_state.h"
#include "state/window_size.h"

namespace {

namespace layout = menu_layout::options;

// Every switch has its two markers in the layout, in the order of the switches.
static_assert(std::size(layout::kMarkers) == 2 * kVideoSwitchCount);

constexpr const char* kResolutions[3] = {"640x480", "800x600", "1024x768"};

// Small prints: capitals about half a print unit tall (10 pixels at 640 x 480), a third of a unit apart.
// A print's capitals hang from its y; kMidDrop is how far below y their middle lies.
constexpr float kSmallX = 0.42f, kSmallY = 0.42f, kSmallSpacing = 0.08f;
// Works out at 0.332 from the start of one glyph to the start of the next.
constexpr float kSmallAdvance = 0.6f * kSmallX + kSmallSpacing;
constexpr float kMidDrop = 0.29f;
constexpr float kKeyX = 0.4f, kKeyY = 0.42f, kKeySpacing = 0.1f;
constexpr float kKeyAdvance = 0.6f * kKeyX + kKeySpacing;

// x of a small print of `length` glyphs centred on `centre`.
float centredX(float centre, size_t length, float advance, float spacing) {
    // The last glyph has no gap after it, so one spacing comes off the width. "640x480" is 7 *
    // 0.332 - 0.08 = 2.244 wide, and centred on 4.16 it starts at 3.038.
    return centre - (advance * static_cast<float>(length) - spacing) / 2;
}

// Page 1's value boxes (resolution, depth): their centres, and the note beside a setting that does nothing
// in a window.
constexpr float kValueCentreX = 4.16f, kResolutionMidY = -1.08f, kDepthMidY = -2.44f;
constexpr float kNoteCentreX = 0.15f, kNoteX = 0.28f, kNoteSpacing = 0.02f;
// At 0.188 a glyph, the 15 glyphs of the note are 2.8 wide and run from -1.25 to 1.55.
constexpr float kNoteAdvance = 0.6f * kNoteX + kNoteSpacing;

// Page 3: each key's name in the middle of its label's row, in the column right of the labels.
struct ControlLine {
    float midY;
    // The screen state in which this row waits for its new key. UpdatePage3 compares it with
    // G.ScreenState to find the row being captured.
    uint8_t capture;
    const char* label;
};
constexpr float kKeyCentreX = 2.75f;
// The order is shared: UpdatePage3 lists the keys in it and CaptureOfRow indexes by row number, so
// a moved line must move there too.
constexpr ControlLine kControlLines[6] = {
    {-0.6f, ssBindRight, "MOVE RIGHT"}, {-1.48f, ssBindLeft, "MOVE LEFT"},
    {-2.4f, ssBindUp, "MOVE UP"},       {-3.24f, ssBindDown, "MOVE DOWN"},
    {-4.1f, ssBindFire, "FIRE"},        {-4.96f, ssBindHotkey, "MINIMISE"}};

bool held(int code) {
    return iKeyDown(code) != 0;
}

std::string keyText(uint16_t code) {
    std::string text;
    KeyName(code, text);
    return text;
}

// A volume's knob, plain and lit, slides along its row with the volume.
void placeKnobs(const iHandle* knobs, int32_t volume, const Element& row) {
    // Dividing by 100.0 keeps the fraction; with whole numbers, volumes from 1 to 99 would all put
    // the knob at the left end.
    const float x = static_cast<float>(volume / 100.0 * layout::kKnobRun + layout::kKnobLeft);
    const float y = static_cast<float>(row.y), z = static_cast<float>(row.z);
    iMeshLocationSet(knobs[0], x, y, z);
    iMeshLocationSet(knobs[1], x, y, z);
}

} // namespace

// Each modifier is put in front of the text so far, so all three read CTRL+ALT+SHIFT+ before the
// key's name.
std::string HotkeyText(uint8_t code, bool shift, bool alt, bool ctrl) {
    std::string text;
    if (shift) text = "SHIFT+" + text;
    if (alt) text = "ALT+" + text;
    if (ctrl) text = "CTRL+" + text;
    return text + keyText(code);
}

void ApplyFrameCounterSetting() {
    iEngineShowFrameCounter(G.Settings.VideoSwitch2 != 0);
}

// A page outside 1 to 3 has no rows. The sixth row of page 1 is Apply and the seventh of page 3
// restores the default keys.
int TOptMenu::RowsOnPage(int page) {
    constexpr int kRows[3] = {6, 2, 7};
    return page >= 1 && page <= 3 ? kRows[page - 1] : 0;
}

// Build reads Highlight but can keep its old value, which is why the first row is chosen here,
// after it.
void TOptMenu::Init() {
    Build();
    Highlight = ItemCode(VideoRow::WindowMode);
    G.RestartNeeded = 0;
}

void TOptMenu::Build() {
    Background = MakeElement(menu_layout::kFramedBackground);
    Title = MakeElement(layout::kTitle);
    MakeElements(Tabs, layout::kTabs);
    MakeElements(Panels, layout::kPanels);
    MakeElements(VideoRows, layout::kVideoRows);
    MakeElements(Markers, layout::kMarkers);
    MakeElements(Arrows, layout::kArrows);
    MakeElements(Buttons, layout::kButtons);
    MakeElements(SoundRows, layout::kSoundRows);
    MakeElements(Knobs, layout::kKnobs);
    MakeElements(ControlRows, layout::kControlRows);
    placeKnobs(&Knobs[0], G.Settings.MusicVolume, layout::kKnobs[0]);
    placeKnobs(&Knobs[2], G.Settings.EffectsVolume, layout::kKnobs[2]);
    // Five levels serve the four arrows of page 1 and, last, its lit Apply button. Level and alpha
    // both start at 0 so that the first fade begins from what is on view.
    for (int i = 0; i < 5; ++i) {
        Levels[i] = 0;
        iMeshAlphaSet(i < 4 ? Arrows[i] : Buttons[3], 0);
    }
    Shown = 0;
    MusicDrag = EffectsDrag = 0;
    Page = ItemCode(OptPage::Video);
    TabHighlight = ItemCode(OptPage::Video);
    // A rebuild after a restart shows page 1 again; a highlight on a row page 1 lacks (the defaults row of
    // page 3) would leave the keys with nothing to move, so it goes back to the first row.
    if (Highlight != kTabRow && Highlight > RowsOnPage(Page)) Highlight = ItemCode(VideoRow::WindowMode);
}

void TOptMenu::Show() {
    Shown = 1;
    iMeshShow(Background);
    iMeshShow(Title);
    // Each tab has three meshes in a row: plain, lit, and the mark of the current page. The third
    // is left to UpdateTabs, which knows the page.
    for (int t = 0; t < 3; ++t) {
        iMeshShow(Tabs[3 * t]);
        iMeshShow(Tabs[3 * t + 1]);
    }
    ShowPage();
}

// Shows what is constant on a page and hides what belongs to the others. The row highlights of
// pages 1 and 3 and the lit defaults button are only hidden here, since UpdatePage1 and
// UpdatePage3 show the one that is chosen.
void TOptMenu::ShowPage() {
    const bool p1 = Page == OptPage::Video, p2 = Page == OptPage::Sound, p3 = Page == OptPage::Controls;
    ShowMesh(Panels[2], p1);
    for (iHandle m : Markers)
        ShowMesh(m, p1);
    for (iHandle a : Arrows)
        ShowMesh(a, p1);
    ShowMesh(Buttons[2], p1);
    ShowMesh(Buttons[3], p1);
    if (!p1)
        for (iHandle r : VideoRows)
            iMeshHide(r);

    ShowMesh(Panels[0], p2);
    for (iHandle r : SoundRows)
        ShowMesh(r, p2);
    for (iHandle k : Knobs)
        ShowMesh(k, p2);

    ShowMesh(Panels[1], p3);
    ShowMesh(Buttons[0], p3);
    if (!p3) {
        iMeshHide(Buttons[1]);
        for (iHandle r : ControlRows)
            iMeshHide(r);
    }
}

// Covers the meshes of all three pages, so it works whichever page is open.
void TOptMenu::Hide() {
    Shown = 0;
    for (iHandle m : {Background, Title})
        iMeshHide(m);
    for (iHandle m : Tabs)
        iMeshHide(m);
    for (iHandle m : Panels)
        iMeshHide(m);
    for (iHandle m : VideoRows)
        iMeshHide(m);
    for (iHandle m : Markers)
        iMeshHide(m);
    for (iHandle m : Arrows)
        iMeshHide(m);
    for (iHandle m : Buttons)
        iMeshHide(m);
    for (iHandle m : SoundRows)
        iMeshHide(m);
    for (iHandle m : Knobs)
        iMeshHide(m);
    for (iHandle m : ControlRows)
        iMeshHide(m);
}

void TOptMenu::SaveCurrent() {
    // A failed write is reported by SaveSettings and the game goes on with the settings in memory.
    SaveSettings(G.Settings);
    // Apply saves and installs the whole draft. Without this copy it would bring back the keys and
    // volumes from before this save. Page 1 edits not yet applied are dropped by it.
    G.EditedSettings = G.Settings;
}

void TOptMenu::Apply() {
    const GameSettings& edited = G.EditedSettings;
    const GameSettings& current = G.Settings;
    SaveSettings(edited);
    if (!iSoundPlaying(G.MusicTracks[0])) PlayMusic("1");
    bool displayChanged = edited.WindowMode == 0 && (edited.Resolution != current.Resolution ||
                                                     edited.ColourDepth != current.ColourDepth);
    for (const VideoSwitch& sw : kVideoSwitches)
        displayChanged |= sw.RestartsDisplay && edited.*sw.Field != current.*sw.Field;
    // In a window a new resolution is the window's new size, at once and at the next start.
    const bool resized = !displayChanged && edited.WindowMode == 1 && edited.Resolution != current.Resolution;
    G.RestartNeeded = 0;
    G.Settings = G.EditedSettings;
    ApplyFrameCounterSetting();
    if (resized)
        platform::setClientSize(platform::findWindow("NovaVanguard"),
                                WindowClientSize(G.Settings.Resolution));
    if (displayChanged) {
        SetScreenState(ssMainMenu);
        platform::minimizeWindow(platform::findWindow("NovaVanguard"));
        RequestDisplayRestart();
    }
}

void TOptMenu::FlipVideoRow(VideoRow row) {
    const VideoSwitch* sw = VideoSwitchOn(ItemCode(row));
    if (sw == nullptr) return;
    uint8_t& value = G.EditedSettings.*sw->Field;
    value = value ? 0 : 1;
}

// Steps round the three resolutions: forward from 2 gives 0, back from 0 gives 2. A stored value
// above 2 is also brought into range, to 0 or 2. ResolutionUp remembers the direction so that
// UpdatePage1 lights the matching arrow.
void TOptMenu::StepResolution(bool forward) {
    uint8_t& r = G.EditedSettings.Resolution;
    if (forward)
        r = r >= 2 ? 0 : r + 1;
    else
        r = (r == 0 || r > 2) ? 2 : r - 1;
    ResolutionUp = forward ? 1 : 0;
}

// With two depths both directions give the same result; forward only decides which arrow lights.
void TOptMenu::FlipDepth(bool forward) {
    G.EditedSettings.ColourDepth = G.EditedSettings.ColourDepth ? 0 : 1;
    DepthUp = forward ? 1 : 0;
}

// Takes the key fields alone from a fresh GameSettings, so volumes and video settings stay as they
// are. The keys are changed in G.Settings and saved at once, without Apply.
void TOptMenu::RestoreDefaultKeys() {
    GameSettings& s = G.Settings;
    const GameSettings defaults;
    s.SpareKeyA = defaults.SpareKeyA;
    s.SpareKeyB = defaults.SpareKeyB;
    s.KeyRight = defaults.KeyRight;
    s.KeyLeft = defaults.KeyLeft;
    s.KeyUp = defaults.KeyUp;
    s.KeyDown = defaults.KeyDown;
    s.KeyFire = defaults.KeyFire;
    s.HotkeyCode = defaults.HotkeyCode;
    s.HotkeyShift = defaults.HotkeyShift;
    s.HotkeyAlt = defaults.HotkeyAlt;
    s.HotkeyCtrl = defaults.HotkeyCtrl;
    SaveCurrent();
}

int32_t TOptMenu::VolumeAt(long double px) {
    if (px <= -2.3L) return 0;
    if (px >= 7.4L) return 100;
    return static_cast<int32_t>((px + 2.3L) / 9.7L * 100);
}

// Changes the setting and the playing track but writes nothing to disk; that takes a SaveCurrent.
void TOptMenu::SetMusicVolume(int32_t volume) {
    G.Settings.MusicVolume = volume;
    iSoundVolumeSet(G.MusicTracks[0], MusicVolume());
}

void TOptMenu::UpdateTabs() {
    if (!IsOptionsState(G.ScreenState)) return;
    for (int t = 0; t < 3; ++t) {
        iMeshAlphaSet(Tabs[3 * t + 1], Highlight == kTabRow && TabHighlight == t + 1 ? 1.0f : 0.0f);
        ShowMesh(Tabs[3 * t + 2], Page == t + 1);
    }
}

void TOptMenu::UpdatePage1() {
    for (int r = 0; r < 5; ++r)
        ShowMesh(VideoRows[r], Highlight == r + 1);
    const GameSettings& e = G.EditedSettings;
    // Each switch lights one of its two markers: the one its row names for "on", or the other.
    for (int i = 0; i < kVideoSwitchCount; ++i) {
        const VideoSwitch& sw = kVideoSwitches[i];
        const bool rightLit = (e.*sw.Field != 0) == (sw.On == OnMarker::Right);
        iMeshAlphaSet(Markers[2 * i], rightLit ? 1.0f : 0.0f);
        iMeshAlphaSet(Markers[2 * i + 1], rightLit ? 0.0f : 1.0f);
    }

    const long double step = FadeStep();
    const bool onResolution = Highlight == VideoRow::Resolution, onDepth = Highlight == VideoRow::ColourDepth;
    Fade(Levels[0], onResolution && !ResolutionUp, Arrows[0], step);
    Fade(Levels[1], onResolution && ResolutionUp, Arrows[1], step);
    Fade(Levels[2], onDepth && !DepthUp, Arrows[2], step);
    Fade(Levels[3], onDepth && DepthUp, Arrows[3], step);
    Fade(Levels[4], Highlight == VideoRow::Apply, Buttons[3], step);

    iPrintsHide();
    auto value = [](const std::string& text, float midY) {
        PrintTextScaled(text, centredX(kValueCentreX, text.size(), kSmallAdvance, kSmallSpacing),
                        midY + kMidDrop, kSmallX, kSmallY, kSmallSpacing);
    };
    const std::string resolution = e.Resolution <= 2 ? kResolutions[e.Resolution] : "";
    SetTextColour(onResolution);
    value(resolution, kResolutionMidY);
    // A window keeps the desktop's colour depth: the row says so rather than pretend.
    const bool depthIdle = e.WindowMode == 1;
    if (depthIdle)
        iPrintColorSet(0.45f, 0.55f, 0.6f, 1);
    else
        SetTextColour(onDepth);
    value(e.ColourDepth ? "32" : "16", kDepthMidY);
    if (depthIdle) {
        const std::string note = "NOT IN A WINDOW";
        SetTextColour(onDepth);
        PrintTextScaled(note, centredX(kNoteCentreX, note.size(), kNoteAdvance, kNoteSpacing),
                        kDepthMidY + kMidDrop, kNoteX, kSmallY, kNoteSpacing);
    }
}

void TOptMenu::UpdatePage2() {
    const float row1 = Highlight == SoundRow::Music ? 1.0f : 0.0f;
    const float row2 = Highlight == SoundRow::Effects ? 1.0f : 0.0f;
    iMeshAlphaSet(SoundRows[0], row1);
    iMeshAlphaSet(Knobs[1], row1);
    iMeshAlphaSet(SoundRows[1], row2);
    iMeshAlphaSet(Knobs[3], row2);
    // Placed every frame from G.Settings, so a volume changed by key or by dragging shows at once.
    placeKnobs(&Knobs[0], G.Settings.MusicVolume, layout::kKnobs[0]);
    placeKnobs(&Knobs[2], G.Settings.EffectsVolume, layout::kKnobs[2]);
}

void TOptMenu::UpdatePage3() {
    if (G.ScreenState == ssOptions) RefusedNote.clear(); // the capture is over
    for (int r = 0; r < 6; ++r)
        ShowMesh(ControlRows[r], Highlight == r + 1);
    ShowMesh(Buttons[1], Highlight == ControlRow::Defaults);
    iPrintsHide();
    const GameSettings& s = G.Settings;
    // Same order as the first five control lines; the sixth, the hotkey, is built separately
    // because it has modifiers.
    const uint16_t keys[5] = {s.KeyRight, s.KeyLeft, s.KeyUp, s.KeyDown, s.KeyFire};
    for (int r = 0; r < 6; ++r) {
        const bool capturing = G.ScreenState == kControlLines[r].capture;
        std::string text;
        // A refusal takes the place of the question mark in the row being captured and stays until
        // the state returns to ssOptions or another refusal replaces it.
        if (capturing && !RefusedNote.empty())
            text = RefusedNote;
        else if (r < 5)
            text = capturing ? "?" : keyText(keys[r]);
        else if (capturing)
            text = HotkeyText(0, held(scan::LShift) || held(scan::RShift),
                              held(scan::LAlt) || held(scan::RAlt), held(scan::LCtrl) || held(scan::RCtrl)) +
                   "?";
        else
            text = HotkeyText(s.HotkeyCode, s.HotkeyShift, s.HotkeyAlt, s.HotkeyCtrl);
        SetTextColour(Highlight == r + 1);
        PrintTextScaled(text, centredX(kKeyCentreX, text.size(), kKeyAdvance, kKeySpacing),
                        kControlLines[r].midY + kMidDrop, kKeyX, kKeyY, kKeySpacing);
    }
}

// Sets the note that UpdatePage3 prints in place of the key. A key taken by FIRE gives "USED:
// FIRE".
void TOptMenu::RefuseKey(int code, const std::string& usedBy) {
    if (!usedBy.empty()) {
        RefusedNote = "USED: " + usedBy;
        return;
    }
    const std::string name = keyText(static_cast<uint16_t>(code));
    // The name is limited to 5 glyphs for width: with "CAN'T USE " that makes 15, or 15 * 0.34 -
    // 0.1 = 5 units, which centred on 2.75 runs from 0.25 to 5.25.
    RefusedNote = name.empty() || name.size() > 5 ? "NOT ALLOWED" : "CAN'T USE " + name;
}

// Finds a row's label from its capture state, the reverse of CaptureOfRow's direction. A state
// that captures no key gives an empty text, not null.
const char* ControlRowLabel(uint8_t capture) {
    for (const ControlLine& line : kControlLines)
        if (line.capture == capture) return line.label;
    return "";
}

uint8_t CaptureOfRow(ControlRow row) {
    // The subtraction is unsigned, so a row code of 0 wraps to a huge number and fails the same
    // test as a row past the sixth. Both give ssOptions, meaning no capture.
    const size_t r = ItemCode(row) - 1u;
    if (r >= std::size(kControlLines)) return ssOptions;
    return kControlLines[r].capture;
}

void TOptMenu::Update() {
    // While hidden, nothing may be updated, or the page code would show its highlights and print
    // its texts over another screen.
    if (!Shown) return;
    UpdateTabs();
    if (Page == OptPage::Video) UpdatePage1();
    if (Page == OptPage::Sound) UpdatePage2();
    if (Page == OptPage::Controls) UpdatePage3();
}
