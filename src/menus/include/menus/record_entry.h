// What the end of a game needs of the name entry: the high-score test, shared by the game's game over
// (through the hooks of game/game_link.h) and the in-game exit question, and closing the entry.
#pragma once

// When `score` beats an entry of the difficulty's table, opens the name entry and answers true.
bool EnterRecordIfBeaten(int score, int difficulty);
void HideNameEntry();
