// The yes/no question in front of the game camera: leaving the game, sending the result, and the score
// exchange's wait and failure messages.
#pragma once

#include <cstdint>

#include "menus/screen_kit.h"

class TExitGameMenu : public YesNoQuestion {
public:
    void Init();
    void Build();
    void Show();
    void Hide();
    void Update();

    void LeaveGame();
    // "No" to leaving: the game runs on.
    void BackToGame();
    // "No" to sending the result: back to the menu, where the high-score table opens.
    void DeclineSending();
};
