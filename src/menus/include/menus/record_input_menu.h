// The name entry after a game whose score earns a place: a name and a country typed in front of the game
// camera, then the entry goes into the table of the game's difficulty.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "menus/screen_kit.h"

// The items, as Highlight keeps them: the two fields, then the two buttons.
enum class EntryItem : uint8_t { Name = 1, Country, Ok, Cancel };
template <> inline constexpr bool kScreenItem<EntryItem> = true;

class TRecordInputMenu {
public:
    uint8_t Highlight = 0; // an EntryItem
    iHandle Frame = 0;
    iHandle CountryBar = 0, NameBar = 0;
    iHandle Buttons[4] = {}; // OK plain, cancel plain, OK lit, cancel lit
    long double Levels[2] = {};
    long double BlinkTime = 0;
    long double BlinkPeriod = 0;
    uint8_t CursorOn = 0;
    std::string Country; // at most 10 characters
    std::string Name;    // at most 10 characters

    static constexpr size_t kFieldLength = 10;

    void Init();
    void Build();
    void Show();
    void Hide();
    void Update();
    void Move(bool back);
    void Confirm();
    void Cancel();

    // The high-score test at the end of a game: when `score` beats an entry of the difficulty's table,
    // the best such place is remembered and the name entry opens. False when no place is earned.
    bool EnterIfRecord(int score, int difficulty);
    // Typing into the name or the country field; a full field takes no more.
    void TypeLetter(bool name, char letter);
    void Backspace(bool name);
};

// The place (1..10) a score earns in a table, or 0: strictly above the entry it displaces.
int RecordPlaceFor(int score, int difficulty);
