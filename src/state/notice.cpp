#include "state/notice.h"

#include "engine/engine.h"
#include "platform/platform.h"
#include "state/shared_state.h"

namespace {

constexpr uint32_t kNoticeMs = 4000;
// Small prints: 0.4 print units a glyph apart and capitals about half a unit tall.
constexpr float kScaleX = 0.45f, kScaleY = 0.45f, kSpacing = 0.07f;
constexpr float kAdvance = 0.6f * kScaleX + kSpacing;

std::string g_text;
uint32_t g_shownAt = 0;

} // namespace

void ShowNotice(const std::string& text) {
    g_text = text;
    g_shownAt = platform::tickCount();
}

std::string CurrentNotice() {
    if (!g_text.empty() && platform::tickCount() - g_shownAt > kNoticeMs) g_text.clear();
    return g_text;
}

void PrintNotice() {
    const std::string text = CurrentNotice();
    if (text.empty() || !G.Font1) return;
    // Centred along the picture's foot, in the amber of the game's highlights.
    const iVector2 position{-kAdvance * static_cast<float>(text.size()) / 2, -11.1f};
    const iVector2 size{kScaleX, kScaleY};
    iPrintColorSet(1.0f, 0.78f, 0.3f, 1);
    iPrint(text.c_str(), &position, &size, kSpacing, G.Font1);
    iPrintColorSet(1, 1, 1, 1);
}
