// The input handlers of each screen, one namespace and one file (screens/<screen>.cpp) per screen: Keys()
// for the keyboard, Hover(p) for the pointer's move, Click(p) for the left button. A screen with several
// states has a handler per state where they differ. The table in screen_table.cpp says which run in which
// state.
#pragma once

#include "input/regions.h"

namespace screen {

// The main menu's items answer the pointer in every state, before the screen of the state; its keys act
// only on the main menu itself.
namespace main_menu {
void Keys();
void HoverItems(const PointerPos& p);
void ClickItems(const PointerPos& p);
} // namespace main_menu

// The game in play and paused: keys only; the hero reads the mouse and the fire button itself.
namespace game {
void PlayingKeys();
void PausedKeys();
} // namespace game

namespace start_game {
void Keys();
void Hover(const PointerPos& p);
void Click(const PointerPos& p);
} // namespace start_game

namespace select_ship {
void Keys();
void Hover(const PointerPos& p);
void Click(const PointerPos& p);
} // namespace select_ship

// The options screen at rest and its key captures (options_capture.cpp). The pointer acts in the movement
// captures as at rest; the fire and hotkey captures leave it alone.
namespace options {
void Keys();
void Hover(const PointerPos& p);
void Click(const PointerPos& p);
void HotkeyCaptureKeys();
void MovementCaptureKeys();
void FireCaptureKeys();
} // namespace options

namespace help {
void Keys();
void Hover(const PointerPos& p);
void Click(const PointerPos& p);
} // namespace help

namespace records {
void Keys();
void Hover(const PointerPos& p);
void Click(const PointerPos& p);
} // namespace records

// The yes/no question over the menus: quitting, and clearing the high scores.
namespace menu_question {
void QuitKeys();
void ClearKeys();
void Hover(const PointerPos& p);
void QuitClick(const PointerPos& p);
void ClearClick(const PointerPos& p);
} // namespace menu_question

// The name entry, at rest on a button and typing in a field.
namespace name_entry {
void Keys();
void TypingKeys();
void Hover(const PointerPos& p);
void Click(const PointerPos& p);
} // namespace name_entry

// The yes/no question in front of the game camera: leaving the game, and sending the result.
namespace game_question {
void LeaveKeys();
void SendKeys();
void Hover(const PointerPos& p);
void LeaveClick(const PointerPos& p);
void SendClick(const PointerPos& p);
} // namespace game_question

} // namespace screen
