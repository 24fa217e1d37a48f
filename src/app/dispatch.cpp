// The one routine the main loop runs in each frame.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/exchange_outcome.h"
#include "app/frame_clock.h"
#include "app/replay_watch.h"
#include "app/screenshot_key.h"
#include "app/seed_tickets.h"
#include "engine/engine.h"
#include "game/game_link.h"
#include "input/handlers.h"
#include "menus/frame_steps.h"
#include "platform/platform.h"
#include "promo/promo_screen.h"
#include "state/notice.h"
#include "state/replay.h"
#include "state/shared_state.h"

namespace {

constexpr iColor kHudColour{217.0f / 255, 141.0f / 255, 57.0f / 255, 1};
constexpr iColor kHudPausedColour{0.5f, 0.5f, 0.5f, 1};

void hudPrint(const std::string& text, float x, float y) {
    const iVector2 pos{x, y};
    const iVector2 scale{0.5f, 0.5f};
    iPrint(text.c_str(), &pos, &scale, 0.1f, G.Font2);
}

// Score (its right end stays put as it grows), lives and level on the HUD panel.
void printHud() {
    const iColor& c = G.ScreenState == ssPaused ? kHudPausedColour : kHudColour;
    iPrintColorSet(c.r, c.g, c.b, c.a);
    std::string score = std::to_string(GetScore());
    hudPrint(score, static_cast<float>(-12.8 - 0.35 * static_cast<double>(score.size())), 11.1f);
    // Appended, not "x" + number: GCC 12 at -O3 reports overlapping copies in the library's insert.
    hudPrint(std::string("x").append(std::to_string(GetLives())), -14.2f, 9.3f);
    hudPrint(std::to_string(GetLevel()), -15.1f, 7.35f);
    iPrintColorSet(1, 1, 1, 1);
}

} // namespace

long double FrameScaleOf(int64_t elapsedTicks, long double reciprocal) {
    long double e = static_cast<long double>(elapsedTicks) * reciprocal;
    if (std::fabs(e) > 1.0L || std::fabs(e) < 0.000001L) return 0;
    return e / kFrameUnitSeconds;
}

void StartFrameClock() {
    G.ClockFrequency = platform::performanceFrequency();
    G.ClockReciprocal = 1.0L / static_cast<long double>(G.ClockFrequency);
    G.ClockPrevious = platform::performanceCounter();
}

namespace {
int32_t g_frameMicros = 0;
} // namespace

// The frame's length is kept in whole microseconds, so that a replay holds it exactly.
void TickFrameClock() {
    int64_t now = platform::performanceCounter();
    int64_t elapsed = now - G.ClockPrevious;
    G.ClockPrevious = now;
    const long double micros = std::round(static_cast<long double>(elapsed) * 1'000'000 * G.ClockReciprocal);
    g_frameMicros = static_cast<int32_t>(std::clamp(micros, -2e9L, 2e9L));
    G.FrameScale = replay::FrameScaleOfMicros(g_frameMicros);
}

void DispatchFrame() {
    TickFrameClock();
    ReplayFrameBegins(g_frameMicros);
    ApplyScoreExchangeOutcome();
    TendSeedTickets();
    if (G.ScreenState == ssPromo) {
        UpdatePromoScreen();
        RoutePad();
        iRender();
        return;
    }
    if (!GameStartRequested()) {
        HandleKeys();
        HandlePointer();
        HandleClicks();
    }
    if (IsMenuState(G.ScreenState)) UpdateMenuScreens();
    if (IsNameEntryState(G.ScreenState)) UpdateNameEntry();
    if (G.ScreenState == ssPlaying) GameUpdate();
    uint8_t s = G.ScreenState;
    if (IsInGameQuestionState(s)) UpdateInGameDialogs();
    ReplayFrameEnds();
    s = G.ScreenState;
    if ((s == ssPlaying || s == ssPaused || s == ssLeaveGameConfirm) && !GameIsOver()) printHud();
    PrintReplayMark();
    HandleScreenshotKey();
    PrintNotice();
    RoutePad();
    iRender();
}
