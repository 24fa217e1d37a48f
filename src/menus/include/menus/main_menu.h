// The main menu: eight items and three panels that slide in to frame a sub-screen. Every passage to a
// sub-screen, to the quit question and into a game runs through the panels, completed by Update.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "menus/screen_kit.h"

// The eight items, as Highlight keeps them. The home page, subscribe and mail items answer the pointer only.
enum class MainItem : uint8_t { NewGame = 1, Options, HighScores, HomePage, Help, Quit, Subscribe, Mail };
template <> inline constexpr bool kScreenItem<MainItem> = true;

class TMainMenu {
public:
    int32_t Highlight = 0;      // a MainItem
    iHandle ItemMeshes[8] = {}; // plain images of items 1, 2, 3, 5, 4, 6, 8, 7
    iHandle HighlightMeshes[8] = {};
    long double Levels[8] = {};
    uint8_t Pending = 0;         // ScreenState to enter when the running transition completes
    iHandle PanelMeshes[3] = {}; // left, right, bottom
    long double LeftX = 0;
    long double RightX = 0;
    long double BottomY = 0;
    uint8_t LeftIn = 0, RightIn = 0, BottomIn = 0; // 1 moving into view, 0 moving out

    void Init();
    void Build();
    void Show();
    void Update();

    enum class ChoiceSound { Select, Move };
    // Starts the passage to ssSelectShip, ssOptions, ssRecords, ssHelp or ssQuitConfirm.
    void ChooseItem(uint8_t target, ChoiceSound sound = ChoiceSound::Select);
    // Leaves a sub-screen framed by the side panels; the caller hides that screen.
    void BackToMenu();
    void BackFromScores();

    // Sends the side panels out; when they have left, Update goes on to `pending` (0: none).
    void SidePanelsOut(uint8_t pending);
    // The high-score table after a transition, without highlight or sound (the end of a score exchange,
    // the send question's no).
    void OpenScoresQuietly();

    // Keyboard neighbours of an item; the item itself where there is none.
    static int Neighbour(int item, int direction); // direction: 0 right, 1 left, 2 up, 3 down

private:
    void PlacePanels();
    void LeftArrivedIn();
    void LeftArrivedOut();
    void SidePanelsIn();
};
