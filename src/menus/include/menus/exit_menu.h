// The yes/no question over the menus: quitting the program, or clearing the high scores.
#pragma once

#include <cstdint>

#include "engine/engine.h"

class TExitMenu {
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
};
