#include "input/pointer.h"

#include <cmath>

#include "input/handlers.h"
#include "menus/exit_game_menu.h"
#include "menus/exit_menu.h"
#include "menus/help_menu.h"
#include "menus/main_menu.h"
#include "menus/opt_menu.h"
#include "menus/record_input_menu.h"
#include "menus/records_menu.h"
#include "menus/screen_kit.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"
#include "platform/platform.h"
#include "state/camera_poses.h"
#include "state/shared_state.h"

namespace {

using R = ScreenRegion;

void placeSprite(const PointerPos& p) {
    const iVector2 at{static_cast<float>(p.x), static_cast<float>(p.y)};
    iSpriteLocationSet(G.PointerSprite, &at);
}

// Moves a screen's highlight to `item`, with the move sound when it was elsewhere.
template <typename T> void point(T& highlight, int item) {
    if (highlight != item) PlayMoveSound();
    highlight = static_cast<T>(item);
}

void spinCursor(const PointerPos& p) {
    const bool gameCamera = GameCameraOn();
    if (gameCamera && (G.ScreenState == ssPlaying || G.ScreenState == ssPaused)) {
        iMeshHide(G.Cursor3D);
        return;
    }
    iMeshShow(G.Cursor3D);
    const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
    if (gameCamera)
        iMeshLocationSet(G.Cursor3D, -px / 6.9f + 0.03f, py / 6.9f + 99.5f, -2.52f);
    else
        iMeshLocationSet(G.Cursor3D, px / 6.9f + 0.08f, py / 6.9f + 9.95f, 3);
    G.CursorSpin += 3 * G.FrameScale;
    if (G.CursorSpin > 360) G.CursorSpin = 0;
    const float angle = static_cast<float>(G.CursorSpin);
    if (gameCamera)
        iMeshEulerOrientationSet(G.Cursor3D, angle, 0, 60, "xzy");
    else
        iMeshEulerOrientationSet(G.Cursor3D, angle, 0, 150, "xyz");
}

void hoverStartGame(const PointerPos& p) {
    TStartGameMenu& m = *G.StartGameMenu;
    if (InRegion(R::StartBack, p)) point(m.Highlight, 1);
    if (InRegion(R::StartStart, p)) point(m.Highlight, 2);
    constexpr R levels[3] = {R::Difficulty0, R::Difficulty1, R::Difficulty2};
    for (int k = 0; k < 3; ++k) {
        if (!InRegion(levels[k], p)) continue;
        point(m.Highlight, 3 + k);
        m.ChooseDifficulty(k);
    }
}

void dragVolumes(const PointerPos& p) {
    TOptMenu& m = *G.OptMenu;
    if (m.MusicDrag) m.SetMusicVolume(TOptMenu::VolumeAt(p.x));
    if (m.EffectsDrag) G.Settings.EffectsVolume = TOptMenu::VolumeAt(p.x);
}

void hoverOptions(const PointerPos& p) {
    TOptMenu& m = *G.OptMenu;
    if (!iMouseButtonDown(0)) {
        if (m.MusicDrag) {
            m.SaveCurrent();
            m.MusicDrag = 0;
        }
        if (m.EffectsDrag) {
            m.SaveCurrent();
            m.EffectsDrag = 0;
        }
    }
    constexpr R tabs[3] = {R::OptTab1, R::OptTab2, R::OptTab3};
    for (int t = 1; t <= 3; ++t) {
        if (!InRegion(tabs[t - 1], p)) continue;
        point(m.TabHighlight, t);
        m.Page = static_cast<uint8_t>(t);
        m.Highlight = TOptMenu::kTabRow;
        m.ShowPage();
    }
    struct Row {
        R region;
        int item;
        int resolutionUp, depthUp; // -1: unchanged
    };
    auto hover = [&](const Row& row) {
        if (!InRegion(row.region, p)) return;
        point(m.Highlight, row.item);
        SetScreenState(ssOptions);
        if (row.resolutionUp >= 0) m.ResolutionUp = static_cast<uint8_t>(row.resolutionUp);
        if (row.depthUp >= 0) m.DepthUp = static_cast<uint8_t>(row.depthUp);
    };
    if (m.Page == 1) {
        constexpr Row rows[] = {{R::OptRow1, 1, -1, -1},      {R::OptResLeft, 2, 0, -1},
                                {R::OptResRight, 2, 1, -1},   {R::OptDepthLeft, 3, -1, 0},
                                {R::OptDepthRight, 3, -1, 1}, {R::OptRow2, 2, -1, -1},
                                {R::OptRow3, 3, -1, -1},      {R::OptRow4, 4, -1, -1},
                                {R::OptRow5, 5, -1, -1},      {R::OptApply, 6, -1, -1}};
        for (const Row& row : rows)
            hover(row);
    } else if (m.Page == 2) {
        dragVolumes(p);
        hover({R::OptMusic, 1, -1, -1});
        hover({R::OptEffects, 2, -1, -1});
    } else if (m.Page == 3) {
        constexpr Row rows[] = {{R::OptKeys1, 1, -1, -1},   {R::OptKeys2, 2, -1, -1},
                                {R::OptKeys3, 3, -1, -1},   {R::OptKeys4, 4, -1, -1},
                                {R::OptKeys5, 5, -1, -1},   {R::OptKeys6, 6, -1, -1},
                                {R::OptDefaults, 7, -1, -1}};
        for (const Row& row : rows)
            hover(row);
    }
}

void hoverRecords(const PointerPos& p) {
    TRecordsMenu& m = *G.RecordsMenu;
    if (InRegion(R::ScoresClear, p)) point(m.Highlight, 1);
    if (InRegion(R::ScoresWorld, p)) point(m.Highlight, 2);
    constexpr R tabs[3] = {R::ScoresTab1, R::ScoresTab2, R::ScoresTab3};
    for (int t = 0; t < 3; ++t) {
        if (!InRegion(tabs[t], p)) continue;
        point(m.Highlight, 4 + t);
        m.Table = static_cast<uint8_t>(t);
    }
}

void hoverNameEntry(const PointerPos& p) {
    TRecordInputMenu& m = *G.RecordInputMenu;
    const uint8_t before = m.Highlight;
    constexpr R items[4] = {R::EntryName, R::EntryCountry, R::EntryOk, R::EntryCancel};
    constexpr uint8_t states[4] = {ssNameTyping, ssCountryTyping, ssNameEntry, ssNameEntry};
    for (int i = 0; i < 4; ++i) {
        if (!InRegion(items[i], p)) continue;
        m.Highlight = static_cast<uint8_t>(i + 1);
        SetScreenState(states[i]);
    }
    if (m.Highlight != before) PlayMoveSound();
}

void hoverScreen(const PointerPos& p) {
    switch (G.ScreenState) {
    case ssStartGame:
        hoverStartGame(p);
        break;
    case ssOptions:
    case ssBindUp:
    case ssBindDown:
    case ssBindRight:
    case ssBindLeft:
        hoverOptions(p);
        break;
    case ssHelp:
        if (InRegion(R::HelpLeft, p)) point(G.HelpMenu->Highlight, 1);
        if (InRegion(R::HelpRight, p)) point(G.HelpMenu->Highlight, 2);
        break;
    case ssQuitConfirm:
    case ssClearConfirm:
        if (InRegion(R::QuestionYes, p)) point(G.ExitMenu->Highlight, 1);
        if (InRegion(R::QuestionNo, p)) point(G.ExitMenu->Highlight, 2);
        break;
    case ssRecords:
        hoverRecords(p);
        break;
    case ssLeaveGameConfirm:
    case ssSendOffer:
    case ssSendFailed:
        if (InRegion(R::InGameYes, p)) point(G.ExitGameMenu->Highlight, 1);
        if (InRegion(R::InGameNo, p)) point(G.ExitGameMenu->Highlight, 2);
        break;
    case ssNameEntry:
    case ssNameTyping:
    case ssCountryTyping:
        hoverNameEntry(p);
        break;
    case ssSelectShip:
        if (InRegion(R::ShipPrevious, p)) point(G.SelectShipMenu->Highlight, 1);
        if (InRegion(R::ShipGoOn, p)) point(G.SelectShipMenu->Highlight, 2);
        if (InRegion(R::ShipNext, p)) point(G.SelectShipMenu->Highlight, 3);
        break;
    default:
        break;
    }
}

} // namespace

std::optional<PointerPos> PointerPosition() {
    PointerPos p;
    if (G.Settings.WindowMode == 1) {
        platform::Window* window = platform::findWindow("NovaVanguard");
        if (!window) return std::nullopt;
        const platform::Point cursor = platform::cursorPosition();
        const platform::Point origin = platform::clientOrigin(window);
        const platform::Point size = platform::clientSize(window);
        const int left = origin.x, top = origin.y + platform::captionHeight();
        const int right = origin.x + size.x, bottom = origin.y + size.y;
        if (cursor.x < left || cursor.x > right || cursor.y < top || cursor.y > bottom) {
            platform::showCursor(true);
            return std::nullopt;
        }
        iMeshShow(G.Cursor3D);
        const long double w = std::abs(right - left), h = std::abs(bottom - top);
        if (w <= 0 || h <= 0) return std::nullopt;
        p.x = (cursor.x - left) / w * 32 - 16;
        p.y = 12 - (cursor.y - top) / h * 24;
        placeSprite(p);
        platform::showCursor(false);
    } else {
        iMeshShow(G.Cursor3D);
        p.x = iMouseX() * 32.0L - 16;
        p.y = 12 - iMouseY() * 24.0L;
        placeSprite(p);
    }
    return p;
}

void HandlePointer() {
    if (!G.MainMenu) return;
    const std::optional<PointerPos> at = PointerPosition();
    if (!at) return;
    const PointerPos p = *at;
    spinCursor(p);
    if (std::fabs(G.PrevPointerX) > 1000) G.PrevPointerX = 0;
    if (std::fabs(G.PrevPointerY) > 1000) G.PrevPointerY = 0;
    if (p.x == G.PrevPointerX && p.y == G.PrevPointerY) return;

    if (int item = MainMenuItemAt(p)) point(G.MainMenu->Highlight, item);
    hoverScreen(p);
    G.PrevPointerX = p.x;
    G.PrevPointerY = p.y;
}
