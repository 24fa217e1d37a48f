// The yes/no question in front of the game camera: leaving the game, sending the result, and the score
// exchange's wait and failure messages.
#pragma once

#include <cstdint>

#include "engine/engine.h"

class TExitGameMenu {
public:
    uint8_t Highlight = 0; // 1 yes, 2 no
    iHandle YesPlain = 0, NoPlain = 0, YesLit = 0, NoLit = 0, Frame = 0;
    long double Levels[2] = {};

    void Init();
    void Build();
    void Show();
    void Hide();
    void Toggle();
    void Update();

    void LeaveGame();
    // "No" to leaving: the game runs on.
    void BackToGame();
    // "No" to sending the result: back to the menu, where the high-score table opens.
    void DeclineSending();
};
