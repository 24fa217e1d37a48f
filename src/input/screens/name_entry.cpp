// The name entry's input: a name and a country field and the OK and cancel buttons, in front of the game
// camera. A field under the highlight is being typed in (ssNameTyping, ssCountryTyping); on a button the
// entry is at rest (ssNameEntry).
#include <cctype>

#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "menus/key_names.h"
#include "menus/record_input_menu.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::name_entry {

namespace {

using R = ScreenRegion;
using I = EntryItem;

void move(TRecordInputMenu& m, bool back) {
    m.Move(back);
    PlayMoveSound();
}

// Up and down step through the fields and buttons; Tab steps on as in any form (Shift+Tab back), so a
// player who tabs from the name types the country into the country.
void upDownKeys(TRecordInputMenu& m) {
    if (clicked(scan::Up)) move(m, true);
    if (clicked(scan::Down)) move(m, false);
    if (clicked(scan::Tab)) move(m, held(scan::LShift) || held(scan::RShift));
}

} // namespace

void Keys() {
    TRecordInputMenu& m = *G.RecordInputMenu;
    if (clicked(scan::Escape)) m.Cancel();
    upDownKeys(m);
    // The two buttons stand side by side: left and right go from one to the other.
    if (clicked(scan::Left) && m.Highlight == I::Cancel) move(m, true);
    if (clicked(scan::Right) && m.Highlight == I::Ok) move(m, false);
    if (clicked(scan::Enter)) {
        if (m.Highlight == I::Name)
            SetScreenState(ssNameTyping);
        else if (m.Highlight == I::Country)
            SetScreenState(ssCountryTyping);
        else if (m.Highlight == I::Ok)
            m.Confirm();
        else if (m.Highlight == I::Cancel)
            m.Cancel();
    }
}

void TypingKeys() {
    TRecordInputMenu& m = *G.RecordInputMenu;
    const uint8_t state = G.ScreenState;
    upDownKeys(m);
    if (clicked(scan::Escape)) m.Cancel();
    // The field is the one this frame began editing, even when a key above moved on.
    const bool name = state == ssNameTyping;
    const int k = firstClicked();
    if (IsLetterKey(k)) {
        const char letter = KeyNameOf(static_cast<uint16_t>(k))[0];
        const bool shift = held(scan::LShift) || held(scan::RShift);
        m.TypeLetter(name,
                     shift ? letter : static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
    } else if (k == scan::Backspace) {
        m.Backspace(name);
    } else if (k == scan::Enter) {
        // Enter leads from the name to the country, and from the country to OK.
        if (state == ssNameTyping) {
            SetScreenState(ssCountryTyping);
            m.Highlight = ItemCode(I::Country);
        } else {
            SetScreenState(ssNameEntry);
            m.Highlight = ItemCode(I::Ok);
        }
        m.CursorOn = 0;
    }
}

// Pointing at a field starts typing in it; the move sound plays once, however many regions the pointer
// crossed.
void Hover(const PointerPos& p) {
    TRecordInputMenu& m = *G.RecordInputMenu;
    const uint8_t before = m.Highlight;
    constexpr R items[4] = {R::EntryName, R::EntryCountry, R::EntryOk, R::EntryCancel};
    constexpr uint8_t states[4] = {ssNameTyping, ssCountryTyping, ssNameEntry, ssNameEntry};
    for (int i = 0; i < 4; ++i) {
        if (!InRegion(items[i], p)) continue;
        m.Highlight = static_cast<uint8_t>(ItemCode(I::Name) + i);
        SetScreenState(states[i]);
    }
    if (m.Highlight != before) PlayMoveSound();
}

void Click(const PointerPos& p) {
    TRecordInputMenu& m = *G.RecordInputMenu;
    const uint8_t before = m.Highlight;
    if (InRegion(R::EntryName, p)) {
        m.Highlight = ItemCode(I::Name);
        SetScreenState(ssNameTyping);
    }
    if (InRegion(R::EntryCountry, p)) {
        m.Highlight = ItemCode(I::Country);
        SetScreenState(ssCountryTyping);
    }
    if (InRegion(R::EntryOk, p)) m.Confirm();
    if (InRegion(R::EntryCancel, p)) m.Cancel();
    if (m.Highlight != before) PlayMoveSound();
}

} // namespace screen::name_entry
