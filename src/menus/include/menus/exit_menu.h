// The yes/no question over the menus: quitting the program, or clearing the high scores.
#pragma once

#include <cstdint>

#include "menus/screen_kit.h"

class TExitMenu : public YesNoQuestion {
public:
    void Init();
    void Build();
    void Show();
    void Hide();
    void Update();
};
