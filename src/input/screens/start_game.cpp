// The game-start screen's input: the back and start buttons side by side under a row of three
// difficulties.
#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "menus/main_menu.h"
#include "menus/start_game_menu.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::start_game {

namespace {

using R = ScreenRegion;
using I = StartItem;

bool onDifficulty(uint8_t highlight) {
    return ItemIn(highlight, I::Easy, I::Hard);
}
// The difficulty (0..2) of a difficulty item.
int difficultyOf(uint8_t highlight) {
    return highlight - ItemCode(I::Easy);
}

// Right and left swap the two buttons, or run round the difficulties; the difficulty follows the highlight.
void cycle(TStartGameMenu& m, bool right) {
    PlayMoveSound();
    if (ItemIn(m.Highlight, I::Back, I::Start)) {
        m.Highlight = ItemCode(m.Highlight == I::Back ? I::Start : I::Back);
    } else if (onDifficulty(m.Highlight)) {
        const int k = difficultyOf(m.Highlight);
        m.Highlight = static_cast<uint8_t>(ItemCode(I::Easy) + (right ? (k + 1) % 3 : (k + 2) % 3));
        m.ChooseDifficulty(difficultyOf(m.Highlight));
    }
}

} // namespace

void Keys() {
    TStartGameMenu& m = *G.StartGameMenu;
    if (clicked(scan::Enter)) {
        if (m.Highlight == I::Start) {
            m.Start();
        } else if (m.Highlight == I::Back) {
            m.BackToShips();
        } else if (onDifficulty(m.Highlight)) {
            // A difficulty chosen, the highlight waits on the back button.
            m.ChooseDifficulty(difficultyOf(m.Highlight));
            m.Highlight = ItemCode(I::Back);
            PlaySelectSound();
        }
    }
    if (clicked(scan::Right)) cycle(m, true);
    if (clicked(scan::Left)) cycle(m, false);
    if (clicked(scan::Up) && ItemIn(m.Highlight, I::Back, I::Start)) {
        m.Highlight = ItemCode(I::Easy);
        PlayMoveSound();
    }
    if (clicked(scan::Down) && onDifficulty(m.Highlight)) {
        m.Highlight = ItemCode(I::Start);
        PlayMoveSound();
    }
    if (clicked(scan::Escape)) {
        backToMenuFrom(m);
    }
}

// Pointing at a difficulty chooses it.
void Hover(const PointerPos& p) {
    TStartGameMenu& m = *G.StartGameMenu;
    if (InRegion(R::StartBack, p)) pointAt(m.Highlight, I::Back);
    if (InRegion(R::StartStart, p)) pointAt(m.Highlight, I::Start);
    constexpr R levels[3] = {R::Difficulty0, R::Difficulty1, R::Difficulty2};
    for (int k = 0; k < 3; ++k) {
        if (!InRegion(levels[k], p)) continue;
        pointAt(m.Highlight, static_cast<I>(ItemCode(I::Easy) + k));
        m.ChooseDifficulty(k);
    }
}

// The pointer has chosen the difficulty already; the buttons answer a click.
void Click(const PointerPos& p) {
    if (InRegion(R::StartBack, p)) {
        backToMenuFrom(*G.StartGameMenu);
    }
    if (InRegion(R::StartStart, p)) G.StartGameMenu->Start();
}

} // namespace screen::start_game
