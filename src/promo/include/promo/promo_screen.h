// The closing promotional screen: a picture with buttons, described by wdata/config.ini. Without that file,
// or with any fault in it, the screen is disabled and quitting ends the program at once. Only the frame
// dispatcher (in ScreenState ssPromo) and scene initialisation use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "promo/promo_description.h"

class TButton {
public:
    bool Hover = false;
    bool Ready = false; // reacts to the pointer: a link button always, the exit button once the count is over
    bool Visible = true;
    iHandle HoverMesh = 0, NormalMesh = 0, WaitMesh = 0; // 0 where there is no picture
    PromoRect HoverRect, NormalRect, WaitRect;
    std::string Link; // document path, or "exit"
    std::string HoverImage, NormalImage, WaitImage;

    void Create(const PromoButtonSpec& button);
    // Hover from the pointer in pixels of the 800 x 600 picture; bounds included.
    void UpdateHover(int32_t px, int32_t py);
    void Click(long double countdown);
    void Show();
    bool IsExit() const { return Link == "exit"; }
};

class TShareScreen {
public:
    bool Enabled = true;
    int32_t ButtonCount = 0;
    std::vector<TButton> Buttons;
    std::string Background;
    long double Countdown = 0;
    bool FontSizeGiven = false;
    int32_t FontSize = 0;
    int32_t TextX = 0, TextY = 0;
    uint8_t TextRed = 0, TextGreen = 0, TextBlue = 0;
    iHandle BackgroundMesh = 0;

    // Reads the description (from the working folder) and makes the meshes.
    void Load(const std::string& file = "wdata\\config.ini");
    void UpdatePointer();
    void Update();
};

// The flat mesh of a pixel rectangle of the picture: its centre and scale in the menu camera's view.
struct PromoPlacement {
    float x = 0, y = 0, scaleX = 0, scaleY = 0;
};
PromoPlacement PlaceRect(const PromoRect& r);

// Makes the promotional screen anew for this opening of the engine.
void CreatePromoScreen();
// The promotional screen's frame (pointer, then update).
void UpdatePromoScreen();
