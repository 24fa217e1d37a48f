// Ship selection: one of four ships on view, paged by two buttons; the middle button leads on to the
// game-start screen.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "menus/screen_kit.h"

// The three buttons, as Highlight keeps them.
enum class ShipItem : uint8_t { Previous = 1, GoOn, Next };
template <> inline constexpr bool kScreenItem<ShipItem> = true;

class TSelectShipMenu {
public:
    uint8_t Highlight = 0; // a ShipItem
    iHandle Background = 0;
    iHandle Buttons[6] = {}; // previous plain, previous lit, go-on plain, go-on lit, next plain, next lit
    iHandle Title = 0;
    long double Levels[3] = {};
    iHandle Preview[5] = {}; // the frame, then ships 1..4

    void Init();
    void Build();
    void Show();
    void Hide();
    void Update();
    void StepShip(bool forward);
    // The go-on button: through the panels to the game-start screen.
    void GoOn();
};
