// The keyboard, once per frame: the minimise hotkey in every state, then the keys of the current screen.
#include <cctype>

#include "input/handlers.h"
#include "state/shared_state.h"
#include "game/game_link.h"
#include "menus/exit_game_menu.h"
#include "menus/exit_menu.h"
#include "menus/help_menu.h"
#include "menus/key_names.h"
#include "menus/main_menu.h"
#include "online/online_link.h"
#include "menus/opt_menu.h"
#include "menus/record_input_menu.h"
#include "menus/records_menu.h"
#include "menus/screen_kit.h"
#include "menus/screens.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"
#include "platform/platform.h"
#include "state/restart.h"

namespace {

enum Key : int {
    kEscape = 1, kBackspace = 14, kP = 25, kEnter = 28, kLCtrl = 29, kLShift = 42, kRShift = 54, kLAlt = 56,
    kSpace = 57, kRCtrl = 157, kRAlt = 184, kPause = 197, kUp = 200, kLeft = 203, kRight = 205, kDown = 208,
};

bool clicked(int code) { return iKeyClick(code) != 0; }
bool held(int code) { return iKeyDown(code) != 0; }
bool anyArrowClicked(int& count) {
    count = clicked(kUp) + clicked(kDown) + clicked(kLeft) + clicked(kRight);
    return count > 0;
}

// The first code from 1 to 255 clicked this frame, or 0.
int firstClicked() {
    for (int code = 1; code <= 255; ++code)
        if (clicked(code)) return code;
    return 0;
}

int heldModifiers() {
    return (held(kLShift) || held(kRShift) ? 1 : 0) | (held(kLAlt) || held(kRAlt) ? 2 : 0) |
           (held(kLCtrl) || held(kRCtrl) ? 4 : 0);
}

void stopGameTracks() {
    for (int t = 1; t <= 3; ++t) iSoundStop(G.MusicTracks[t], 0);
}

// The minimise hotkey. True when the handler ends for this frame.
bool minimiseHotkey() {
    const GameSettings& s = G.Settings;
    const int required = (s.HotkeyShift ? 1 : 0) | (s.HotkeyAlt ? 2 : 0) | (s.HotkeyCtrl ? 4 : 0);
    if (!clicked(s.HotkeyCode) || heldModifiers() != required) return false;
    if (G.ScreenState == ssBindHotkey) {
        G.ScreenState = ssOptions;
        return false;
    }
    if (G.ScreenState == ssPlaying) {
        G.ScreenState = ssPaused;
        const int terrain = GameTerrain();
        if (terrain >= 1 && terrain <= 3) iSoundVolumeSet(G.MusicTracks[terrain], 0);
        ShowPausePicture();
    }
    MinimizeGame();
    return true;
}

void startGameKeys() {
    TStartGameMenu& m = *G.StartGameMenu;
    if (clicked(kEnter)) {
        if (m.Highlight == 2) {
            m.Start();
        } else if (m.Highlight == 1) {
            m.BackToShips();
        } else if (m.Highlight >= 3 && m.Highlight <= 5) {
            m.ChooseDifficulty(m.Highlight - 3);
            m.Highlight = 1;
            PlaySelectSound();
        }
    }
    auto cycle = [&](bool right) {
        PlayMoveSound();
        if (m.Highlight == 1 || m.Highlight == 2) {
            m.Highlight = 3 - m.Highlight;
        } else if (m.Highlight >= 3 && m.Highlight <= 5) {
            const int k = m.Highlight - 3;
            m.Highlight = static_cast<uint8_t>(3 + (right ? (k + 1) % 3 : (k + 2) % 3));
            m.ChooseDifficulty(m.Highlight - 3);
        }
    };
    if (clicked(kRight)) cycle(true);
    if (clicked(kLeft)) cycle(false);
    if (clicked(kUp) && (m.Highlight == 1 || m.Highlight == 2)) {
        m.Highlight = 3;
        PlayMoveSound();
    }
    if (clicked(kDown) && m.Highlight >= 3 && m.Highlight <= 5) {
        m.Highlight = 2;
        PlayMoveSound();
    }
    if (clicked(kEscape)) {
        G.MainMenu->BackToMenu();
        m.Hide();
    }
}

void playingKeys() {
    if (clicked(kEscape)) {
        G.ScreenState = ssLeaveGameConfirm;
        G.ExitGameMenu->Show();
        iSimulationFrqSet(0);
        stopGameTracks();
    }
    if (clicked(kPause) || clicked(kP)) {
        G.ScreenState = ssPaused;
        ShowPausePicture();
        iSimulationFrqSet(0);
        stopGameTracks();
    }
}

void mainMenuKeys() {
    TMainMenu& m = *G.MainMenu;
    // Escape opens the quit question at once, but not over a passage under way: the screen it leads to
    // would open under the question.
    if (clicked(kEscape) && m.Pending == 0) {
        G.ExitMenu->Show();
        G.ScreenState = ssQuitConfirm;
    }
    constexpr int arrows[4] = {kRight, kLeft, kUp, kDown};
    for (int d = 0; d < 4; ++d)
        if (clicked(arrows[d])) m.Highlight = TMainMenu::Neighbour(m.Highlight, d);
    if (clicked(kEnter) && m.Pending == 0) {
        switch (m.Highlight) {
        case 1: m.ChooseItem(ssSelectShip); break;
        case 2: m.ChooseItem(ssOptions); break;
        case 3: m.ChooseItem(ssRecords); break;
        case 5: m.ChooseItem(ssHelp); break;
        case 6: m.ChooseItem(ssQuitConfirm, TMainMenu::ChoiceSound::Move); break;
        default: break;
        }
    }
}

void helpKeys() {
    THelpMenu& m = *G.HelpMenu;
    if (clicked(kRight)) m.PointArrow(false);
    if (clicked(kLeft)) m.PointArrow(true);
    if (clicked(kEnter)) {
        if (m.Highlight == 1) m.TurnPage(true);
        else if (m.Highlight == 2) m.TurnPage(false);
    }
    if (clicked(kEscape)) {
        G.MainMenu->BackToMenu();
        m.Hide();
    }
}

bool acceptsHotkey(int k) {
    return (k >= 2 && k <= 27) || (k >= 30 && k <= 38) || (k >= 44 && k <= 50) || (k >= 59 && k <= 69) ||
           (k >= 87 && k <= 88);
}

void hotkeyCaptureKeys() {
    TOptMenu& m = *G.OptMenu;
    if (clicked(kUp)) {
        G.ScreenState = ssOptions;
        --m.Highlight;
        PlaySelectSound();
    }
    if (clicked(kEnter) || clicked(kEscape)) {
        G.ScreenState = ssOptions;
        PlaySelectSound();
    }
    const int k = firstClicked();
    const GameSettings& s = G.Settings;
    if (acceptsHotkey(k) && k != s.KeyRight && k != s.KeyLeft && k != s.KeyUp && k != s.KeyDown) {
        const int mods = heldModifiers();
        GameSettings& e = G.EditedSettings;
        e.HotkeyCode = static_cast<uint8_t>(k);
        e.HotkeyShift = mods & 1 ? 1 : 0;
        e.HotkeyAlt = mods & 2 ? 1 : 0;
        e.HotkeyCtrl = mods & 4 ? 1 : 0;
        G.ScreenState = ssOptions;
        m.Apply();
        PlaySelectSound();
    }
}

void quitQuestionKeys() {
    TExitMenu& m = *G.ExitMenu;
    if (clicked(kLeft)) m.Toggle();
    if (clicked(kRight)) m.Toggle();
    if (clicked(kEnter)) {
        const bool yes = m.Highlight == 1;
        m.Hide();
        G.ScreenState = yes ? ssPromo : ssMainMenu;
    }
    if (clicked(kEscape)) {
        m.Hide();
        G.ScreenState = ssMainMenu;
    }
}

void recordsKeys() {
    TRecordsMenu& m = *G.RecordsMenu;
    if (clicked(kEscape)) G.MainMenu->BackFromScores();
    using D = TRecordsMenu::Direction;
    constexpr std::pair<int, D> moves[4] = {{kUp, D::Up}, {kDown, D::Down}, {kLeft, D::Left}, {kRight, D::Right}};
    for (const auto& [key, direction] : moves) {
        if (!clicked(key)) continue;
        PlayMoveSound();
        m.MoveHighlight(direction);
    }
    if (clicked(kEnter)) {
        PlaySelectSound();
        if (m.Highlight == 1) {
            G.ExitMenu->Show();
            G.ScreenState = ssClearConfirm;
        } else if (m.Highlight == 2) {
            OpenWorldScores();
            HideScreensOnView();
        } else if (m.Highlight >= 4 && m.Highlight <= 6) {
            m.Table = m.Highlight - 4;
            m.Highlight = 1;
        }
    }
}

void clearQuestionKeys() {
    TExitMenu& m = *G.ExitMenu;
    if (clicked(kLeft)) m.Toggle();
    if (clicked(kRight)) m.Toggle();
    if (clicked(kEnter)) {
        if (m.Highlight == 1) {
            ClearScores();
        } else if (m.Highlight == 2) {
            m.Hide();
            G.RecordsMenu->Show();
            G.ScreenState = ssRecords;
        }
    }
    if (clicked(kEscape)) {
        m.Hide();
        G.ScreenState = ssRecords;
    }
}

void pausedKeys() {
    if (clicked(kPause) || clicked(kP)) {
        G.ScreenState = ssPlaying;
        HidePausePicture();
        iSimulationFrqSet(0.0133333f);
        PlayMusic("2");
    }
    if (clicked(kEscape)) {
        G.ScreenState = ssLeaveGameConfirm;
        G.ExitGameMenu->Show();
        HidePausePicture();
        iSimulationFrqSet(0);
    }
}

void leaveQuestionKeys() {
    TExitGameMenu& m = *G.ExitGameMenu;
    int arrows = 0;
    if (anyArrowClicked(arrows))
        for (int i = 0; i < arrows; ++i) m.Toggle();
    if (clicked(kEnter)) {
        if (m.Highlight == 2) {
            m.ResumeGame();
            PlayMusic("2");
        } else if (m.Highlight == 1) {
            m.LeaveGame();
        }
    }
    if (clicked(kEscape)) {
        m.ResumeGame();
        PlayMusic("2");
    }
}

void nameEntryKeys() {
    TRecordInputMenu& m = *G.RecordInputMenu;
    if (clicked(kEscape)) m.Cancel();
    if (clicked(kUp)) {
        m.Move(true);
        PlayMoveSound();
    }
    if (clicked(kDown)) {
        m.Move(false);
        PlayMoveSound();
    }
    if (clicked(kLeft) && m.Highlight == 4) {
        m.Move(true);
        PlayMoveSound();
    }
    if (clicked(kRight) && m.Highlight == 3) {
        m.Move(false);
        PlayMoveSound();
    }
    if (clicked(kEnter)) {
        switch (m.Highlight) {
        case 1: G.ScreenState = ssNameTyping; break;
        case 2: G.ScreenState = ssCountryTyping; break;
        case 3: m.Confirm(); break;
        case 4: m.Cancel(); break;
        default: break;
        }
    }
}

void typingKeys() {
    TRecordInputMenu& m = *G.RecordInputMenu;
    const uint8_t state = G.ScreenState;
    if (clicked(kUp)) {
        m.Move(true);
        PlayMoveSound();
    }
    if (clicked(kDown)) {
        m.Move(false);
        PlayMoveSound();
    }
    if (clicked(kEscape)) m.Cancel();
    // The field is the one this frame began editing, even when a key above moved on.
    const bool name = state == ssNameTyping;
    const int k = firstClicked();
    if (IsLetterKey(k)) {
        const char letter = KeyNameOf(static_cast<uint16_t>(k))[0];
        const bool shift = held(kLShift) || held(kRShift);
        m.TypeLetter(name, shift ? letter : static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
    } else if (k == kBackspace) {
        m.Backspace(name);
    } else if (k == kEnter) {
        if (state == ssNameTyping) {
            G.ScreenState = ssCountryTyping;
            m.Highlight = 2;
        } else {
            G.ScreenState = ssNameEntry;
            m.Highlight = 3;
        }
        m.CursorOn = 0;
    }
}

void sendQuestionKeys() {
    TExitGameMenu& m = *G.ExitGameMenu;
    int arrows = 0;
    if (anyArrowClicked(arrows))
        for (int i = 0; i < arrows; ++i) m.Toggle();
    if (clicked(kEnter)) {
        if (m.Highlight == 2) m.DeclineSending();
        else if (m.Highlight == 1) StartScoreExchange();
    }
    if (clicked(kEscape)) G.RecordInputMenu->Cancel();
}

bool isArrow(int k) { return k == kUp || k == kDown || k == kLeft || k == kRight; }

// Every clicked key sounds, and Enter ends the capture unchanged.
void endOfCapture() {
    if (firstClicked() == 0) return;
    if (clicked(kEnter)) G.ScreenState = ssOptions;
    PlaySelectSound();
}

void movementCaptureKeys() {
    if (clicked(kEscape)) {
        G.ScreenState = ssOptions;
        PlaySelectSound();
        return;
    }
    GameSettings& s = G.Settings;
    uint16_t* keys[4] = {&s.KeyUp, &s.KeyDown, &s.KeyRight, &s.KeyLeft}; // states 30..33
    const int own = G.ScreenState - ssBindUp;
    const int k = firstClicked();
    bool free = k != s.HotkeyCode;
    for (int i = 0; i < 4; ++i)
        if (i != own && *keys[i] == k) free = false;
    if ((IsLetterKey(k) || k == kSpace || isArrow(k)) && free) {
        *keys[own] = static_cast<uint16_t>(k);
        G.ScreenState = ssOptions;
        G.OptMenu->SaveCurrent();
    }
    endOfCapture();
}

void fireCaptureKeys() {
    if (clicked(kEscape)) {
        G.ScreenState = ssOptions;
        return;
    }
    const int k = firstClicked();
    constexpr int others[] = {kLCtrl, kLShift, kRShift, kLAlt, kSpace, kRCtrl, kRAlt, kLeft, kRight};
    bool accepted = IsLetterKey(k);
    for (int o : others) accepted = accepted || k == o;
    if (accepted) {
        G.Settings.KeyFire = static_cast<uint16_t>(k);
        G.ScreenState = ssOptions;
        G.OptMenu->SaveCurrent();
    }
    endOfCapture();
}

void selectShipKeys() {
    TSelectShipMenu& m = *G.SelectShipMenu;
    if (clicked(kEscape)) {
        G.MainMenu->BackToMenu();
        m.Hide();
    }
    if (clicked(kLeft)) {
        if (m.Highlight == 1) m.StepShip(false);
        else --m.Highlight;
    }
    if (clicked(kRight)) {
        if (m.Highlight == 3) m.StepShip(true);
        else ++m.Highlight;
    }
    if (clicked(kEnter)) {
        PlaySelectSound();
        if (m.Highlight == 1) m.StepShip(false);
        else if (m.Highlight == 2) m.GoOn();
        else if (m.Highlight == 3) m.StepShip(true);
    }
}

} // namespace

void HandleKeys() {
    if (!G.MainMenu) return;
    const uint32_t tick = platform::tickCount();
    if (minimiseHotkey()) return;
    switch (G.ScreenState) {
    case ssStartGame: startGameKeys(); break;
    case ssPlaying: playingKeys(); break;
    case ssMainMenu: mainMenuKeys(); break;
    case ssOptions: G.OptMenu->HandleKeys(tick); break;
    case ssHelp: helpKeys(); break;
    case ssBindHotkey: hotkeyCaptureKeys(); break;
    case ssQuitConfirm: quitQuestionKeys(); break;
    case ssRecords: recordsKeys(); break;
    case ssClearConfirm: clearQuestionKeys(); break;
    case ssPaused: pausedKeys(); break;
    case ssLeaveGameConfirm: leaveQuestionKeys(); break;
    case ssNameEntry: nameEntryKeys(); break;
    case ssNameTyping:
    case ssCountryTyping: typingKeys(); break;
    case ssSendOffer:
    case ssSendFailed: sendQuestionKeys(); break;
    case ssBindUp:
    case ssBindDown:
    case ssBindRight:
    case ssBindLeft: movementCaptureKeys(); break;
    case ssBindFire: fireCaptureKeys(); break;
    case ssSelectShip: selectShipKeys(); break;
    default: break;
    }
}
