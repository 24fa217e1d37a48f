// The game-start screen: three difficulties and the start button.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "menus/screen_kit.h"

// The items, as Highlight keeps them: the back and start buttons, then difficulty 0..2.
enum class StartItem : uint8_t { Back = 1, Start, Easy, Normal, Hard };
template <> inline constexpr bool kScreenItem<StartItem> = true;

class TStartGameMenu {
public:
    uint8_t Highlight = 0; // a StartItem
    iHandle Background = 0;
    iHandle Buttons[4] = {};      // start plain, start lit, back plain, back lit
    iHandle Difficulties[9] = {}; // per difficulty: plain, lit, selected
    iHandle Title = 0;
    long double Levels[5] = {}; // start, back, difficulties 0..2
    uint8_t Difficulty = 0;
    uint8_t StartRequested = 0; // from the start button until the game runs

    void Init();
    void Build();
    void Show();
    void Hide();
    void Update();

    void ChooseDifficulty(int k);
    // The start button: the panels leave and the main menu starts the game once they are gone.
    void Start();
    // Enter on the back button: through the panels back to the ship selection.
    void BackToShips();
};
