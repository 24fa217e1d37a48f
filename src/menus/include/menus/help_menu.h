// The help screen: six pictures paged by two arrows, framed by the side panels.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "menus/screen_kit.h"

// The two arrows, as Highlight keeps them.
enum class HelpItem : uint8_t { Previous = 1, Next };
template <> inline constexpr bool kScreenItem<HelpItem> = true;

class THelpMenu {
public:
    uint8_t Highlight = 0; // a HelpItem
    uint8_t Page = 0;      // 1..6
    iHandle Background = 0;
    iHandle Pages[6] = {};
    iHandle Arrows[4] = {}; // previous plain, next plain, previous lit, next lit
    long double Levels[2] = {};
    uint8_t Shown = 0;

    void Init();
    void Build();
    void Show();
    void Hide();
    void Update();
    void TurnPage(bool back);
    void PointArrow(bool left);

private:
    void ShowCurrentPage();
};
