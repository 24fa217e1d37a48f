// The options screen's input at rest: a row of three tabs over the page on view; the video page edits a
// copy of the settings until APPLY, the sound and controls pages change the settings at once. The key
// captures the controls page opens are in options_capture.cpp.
#include <algorithm>
#include <iterator>

#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "menus/main_menu.h"
#include "menus/opt_menu.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::options {

namespace {

using R = ScreenRegion;

bool onFlipRow(uint8_t highlight) {
    return VideoSwitchOn(highlight) != nullptr;
}

// The pointer's region of each row of the video page.
constexpr R kVideoRowRegions[] = {R::OptRow1, R::OptRow2, R::OptRow3, R::OptRow4, R::OptRow5, R::OptApply};
static_assert(std::size(kVideoRowRegions) == ItemCode(VideoRow::Apply));
constexpr R regionOf(VideoRow row) {
    return kVideoRowRegions[ItemCode(row) - 1];
}

// A held Left or Right moves the highlighted volume by 4 every tenth of a second.
void volumeRepeat(TOptMenu& m, uint32_t tick) {
    if (!ItemIn(m.Highlight, SoundRow::Music, SoundRow::Effects)) return;
    const int step = held(scan::Right) ? 4 : held(scan::Left) ? -4 : 0;
    if (step == 0) return;
    const bool music = m.Highlight == SoundRow::Music;
    uint32_t& last = music ? m.MusicRepeatTick : m.EffectsRepeatTick;
    if (tick - last <= 100) return;
    last = tick;
    int32_t& volume = music ? G.Settings.MusicVolume : G.Settings.EffectsVolume;
    const int32_t next = std::clamp(volume + step, 0, 100);
    if (music)
        m.SetMusicVolume(next); // the playing track follows at once
    else
        volume = next;
    m.SaveCurrent();
}

// Every page's first row; the tabs stand above it.
constexpr uint8_t kFirstRow = 1;

void upDownKeys(TOptMenu& m) {
    const int rows = TOptMenu::RowsOnPage(m.Page);
    // The controls page moves its highlight silently.
    const bool soundedMoves = m.Page != OptPage::Controls;
    if (clicked(scan::Up)) {
        if (m.Highlight == kFirstRow) {
            m.Highlight = TOptMenu::kTabRow;
            if (soundedMoves) PlayMoveSound();
        } else if (m.Highlight > kFirstRow && m.Highlight <= rows) {
            --m.Highlight;
            if (soundedMoves) PlayMoveSound();
        }
    }
    if (clicked(scan::Down)) {
        if (m.Highlight == TOptMenu::kTabRow) {
            m.Highlight = kFirstRow;
            PlayMoveSound();
        } else if (m.Highlight < rows) {
            ++m.Highlight;
            if (soundedMoves) PlayMoveSound();
        }
    }
}

// On the tabs, left and right turn the page; on the video page they change the row's setting.
void sideKeys(TOptMenu& m) {
    for (const bool right : {false, true}) {
        if (!clicked(right ? scan::Right : scan::Left)) continue;
        if (m.Highlight == TOptMenu::kTabRow) {
            m.TabHighlight = static_cast<uint8_t>(std::clamp(m.TabHighlight + (right ? 1 : -1), 1, 3));
            m.Page = m.TabHighlight;
            m.ShowPage();
            PlaySelectSound();
        } else if (m.Page == OptPage::Video) {
            if (onFlipRow(m.Highlight)) m.FlipVideoRow(static_cast<VideoRow>(m.Highlight));
            if (m.Highlight == VideoRow::Resolution) m.StepResolution(right);
            if (m.Highlight == VideoRow::ColourDepth) m.FlipDepth(right);
            if (ItemIn(m.Highlight, VideoRow::WindowMode, VideoRow::Switch2)) PlaySelectSound();
        }
    }
}

void enterKey(TOptMenu& m) {
    if (m.Highlight == TOptMenu::kTabRow) {
        PlaySelectSound();
    } else if (m.Page == OptPage::Video) {
        if (onFlipRow(m.Highlight)) m.FlipVideoRow(static_cast<VideoRow>(m.Highlight));
        PlaySelectSound();
        if (m.Highlight == VideoRow::Apply) m.Apply();
    } else if (m.Page == OptPage::Controls && ItemIn(m.Highlight, ControlRow::Right, ControlRow::Defaults)) {
        PlaySelectSound();
        if (m.Highlight == ControlRow::Defaults)
            m.RestoreDefaultKeys();
        else
            SetScreenState(CaptureOfRow(static_cast<ControlRow>(m.Highlight)));
    }
}

void dragVolumes(const PointerPos& p) {
    TOptMenu& m = *G.OptMenu;
    if (m.MusicDrag) m.SetMusicVolume(TOptMenu::VolumeAt(p.x));
    if (m.EffectsDrag) G.Settings.EffectsVolume = TOptMenu::VolumeAt(p.x);
}

// A released button ends a knob's drag, and the volume it left is saved.
void endDrags(TOptMenu& m) {
    if (iMouseButtonDown(0)) return;
    if (m.MusicDrag) {
        m.SaveCurrent();
        m.MusicDrag = 0;
    }
    if (m.EffectsDrag) {
        m.SaveCurrent();
        m.EffectsDrag = 0;
    }
}

// A region of a page and the row it highlights; over an arrow also the direction it shows.
struct HoverRow {
    R region;
    uint8_t row;
    int resolutionUp, depthUp; // -1: unchanged
};
constexpr uint8_t video(VideoRow r) {
    return ItemCode(r);
}
constexpr uint8_t control(ControlRow r) {
    return ItemCode(r);
}

void hoverRow(TOptMenu& m, const HoverRow& row, const PointerPos& p) {
    if (!InRegion(row.region, p)) return;
    if (m.Highlight != row.row) PlayMoveSound();
    m.Highlight = row.row;
    // Pointing at a row ends a movement capture under way.
    SetScreenState(ssOptions);
    if (row.resolutionUp >= 0) m.ResolutionUp = static_cast<uint8_t>(row.resolutionUp);
    if (row.depthUp >= 0) m.DepthUp = static_cast<uint8_t>(row.depthUp);
}

} // namespace

void Keys() {
    TOptMenu& m = *G.OptMenu;
    const uint32_t tick = platform::tickCount();
    upDownKeys(m);
    sideKeys(m);
    if (clicked(scan::Enter)) enterKey(m);
    if (clicked(scan::Escape)) {
        backToMenuFrom(m);
        return;
    }
    if (m.Page == OptPage::Sound) volumeRepeat(m, tick);
}

void Hover(const PointerPos& p) {
    TOptMenu& m = *G.OptMenu;
    endDrags(m);
    // Pointing at a tab turns to its page, with the highlight on the tabs.
    constexpr R tabs[3] = {R::OptTab1, R::OptTab2, R::OptTab3};
    for (int t = 1; t <= 3; ++t) {
        if (!InRegion(tabs[t - 1], p)) continue;
        pointAt(m.TabHighlight, static_cast<OptPage>(t));
        m.Page = static_cast<uint8_t>(t);
        m.Highlight = TOptMenu::kTabRow;
        m.ShowPage();
    }
    using V = VideoRow;
    using C = ControlRow;
    // clang-format off
    if (m.Page == OptPage::Video) {
        constexpr HoverRow rows[] = {
            {regionOf(V::WindowMode),  video(V::WindowMode),  -1, -1},
            {R::OptResLeft,            video(V::Resolution),   0, -1},
            {R::OptResRight,           video(V::Resolution),   1, -1},
            {R::OptDepthLeft,          video(V::ColourDepth), -1,  0},
            {R::OptDepthRight,         video(V::ColourDepth), -1,  1},
            {regionOf(V::Resolution),  video(V::Resolution),  -1, -1},
            {regionOf(V::ColourDepth), video(V::ColourDepth), -1, -1},
            {regionOf(V::Switch1),     video(V::Switch1),     -1, -1},
            {regionOf(V::Switch2),     video(V::Switch2),     -1, -1},
            {regionOf(V::Apply),       video(V::Apply),       -1, -1},
        };
        for (const HoverRow& row : rows)
            hoverRow(m, row, p);
    } else if (m.Page == OptPage::Sound) {
        dragVolumes(p);
        hoverRow(m, {R::OptMusic,   ItemCode(SoundRow::Music),   -1, -1}, p);
        hoverRow(m, {R::OptEffects, ItemCode(SoundRow::Effects), -1, -1}, p);
    } else if (m.Page == OptPage::Controls) {
        constexpr HoverRow rows[] = {
            {R::OptKeys1,    control(C::Right),    -1, -1},
            {R::OptKeys2,    control(C::Left),     -1, -1},
            {R::OptKeys3,    control(C::Up),       -1, -1},
            {R::OptKeys4,    control(C::Down),     -1, -1},
            {R::OptKeys5,    control(C::Fire),     -1, -1},
            {R::OptKeys6,    control(C::Minimise), -1, -1},
            {R::OptDefaults, control(C::Defaults), -1, -1},
        };
        for (const HoverRow& row : rows)
            hoverRow(m, row, p);
    }
    // clang-format on
}

void Click(const PointerPos& p) {
    TOptMenu& m = *G.OptMenu;
    GameSettings& edited = G.EditedSettings;
    if (m.Page == OptPage::Video) {
        auto clickOn = [&](R region, auto action) {
            if (!InRegion(region, p)) return;
            PlaySelectSound();
            action();
        };
        // The arrows step the edited copy without the keys' note of direction.
        for (const VideoSwitch& sw : kVideoSwitches)
            clickOn(regionOf(sw.Row), [&] { m.FlipVideoRow(sw.Row); });
        clickOn(R::OptResLeft, [&] {
            edited.Resolution = edited.Resolution == 0 || edited.Resolution > 2 ? 2 : edited.Resolution - 1;
        });
        clickOn(R::OptResRight,
                [&] { edited.Resolution = edited.Resolution >= 2 ? 0 : edited.Resolution + 1; });
        clickOn(R::OptDepthLeft, [&] { edited.ColourDepth = edited.ColourDepth ? 0 : 1; });
        clickOn(R::OptDepthRight, [&] { edited.ColourDepth = edited.ColourDepth ? 0 : 1; });
        clickOn(R::OptApply, [&] { m.Apply(); });
    } else if (m.Page == OptPage::Sound) {
        // A click on a slider sets the volume under the pointer and picks up the knob; Hover drags it.
        if (InRegion(R::OptMusic, p)) {
            G.Settings.MusicVolume = TOptMenu::VolumeAt(p.x);
            m.SaveCurrent();
            m.SetMusicVolume(G.Settings.MusicVolume);
            m.MusicDrag = 1;
        }
        if (InRegion(R::OptEffects, p)) {
            SetScreenState(ssOptions);
            G.Settings.EffectsVolume = TOptMenu::VolumeAt(p.x);
            m.SaveCurrent();
            m.EffectsDrag = 1;
        }
    } else if (m.Page == OptPage::Controls) {
        constexpr R rows[6] = {R::OptKeys1, R::OptKeys2, R::OptKeys3, R::OptKeys4, R::OptKeys5, R::OptKeys6};
        for (int r = 0; r < 6; ++r) {
            if (!InRegion(rows[r], p)) continue;
            PlaySelectSound();
            SetScreenState(CaptureOfRow(static_cast<ControlRow>(ItemCode(ControlRow::Right) + r)));
        }
        if (InRegion(R::OptDefaults, p)) {
            PlaySelectSound();
            m.RestoreDefaultKeys();
        }
    }
}

} // namespace screen::options
