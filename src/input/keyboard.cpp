// The keyboard, once per frame: the minimise hotkey in every state, then the keys of the current screen.
#include <cctype>
#include <string>
#include <utility>

#include "game/game_link.h"
#include "input/handlers.h"
#include "input/send_result.h"
#include "menus/exit_game_menu.h"
#include "menus/exit_menu.h"
#include "menus/help_menu.h"
#include "menus/key_names.h"
#include "menus/main_menu.h"
#include "menus/opt_menu.h"
#include "menus/record_input_menu.h"
#include "menus/records_menu.h"
#include "menus/screen_kit.h"
#include "menus/screens.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"
#include "online/online_link.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "state/restart.h"
#include "state/shared_state.h"

namespace {

bool clicked(int code) {
    return iKeyClick(code) != 0;
}
bool held(int code) {
    return iKeyDown(code) != 0;
}
bool anyArrowClicked(int& count) {
    count = clicked(scan::Up) + clicked(scan::Down) + clicked(scan::Left) + clicked(scan::Right);
    return count > 0;
}

// The first code from 1 to 255 clicked this frame, or 0.
int firstClicked() {
    for (int code = 1; code <= 255; ++code)
        if (clicked(code)) return code;
    return 0;
}

int heldModifiers() {
    return (held(scan::LShift) || held(scan::RShift) ? 1 : 0) |
           (held(scan::LAlt) || held(scan::RAlt) ? 2 : 0) | (held(scan::LCtrl) || held(scan::RCtrl) ? 4 : 0);
}

// The game stops under the pause picture (ssPaused) or under the leave question (ssLeaveGameConfirm).
void pauseInto(uint8_t state) {
    SetScreenState(state);
    if (state == ssPaused)
        ShowPausePicture();
    else
        G.ExitGameMenu->Show();
    PauseGame();
}

// The minimise hotkey. True when the handler ends for this frame.
bool minimiseHotkey() {
    const GameSettings& s = G.Settings;
    const int required = (s.HotkeyShift ? 1 : 0) | (s.HotkeyAlt ? 2 : 0) | (s.HotkeyCtrl ? 4 : 0);
    if (!clicked(s.HotkeyCode) || heldModifiers() != required) return false;
    if (G.ScreenState == ssBindHotkey) {
        SetScreenState(ssOptions);
        return false;
    }
    if (G.ScreenState == ssPlaying) pauseInto(ssPaused);
    MinimizeGame();
    return true;
}

// Alt+Enter switches between a window and full screen, in every state but the key captures (where the
// Enter ends the capture). True when the handler ends for this frame: the Enter is spent.
bool fullScreenToggle() {
    if (!clicked(scan::Enter) || !(held(scan::LAlt) || held(scan::RAlt))) return false;
    if (IsOptionsState(G.ScreenState) && G.ScreenState != ssOptions) return false;
    // The options screen does not outlive the restart: the main menu follows it, as after its APPLY.
    if (G.ScreenState == ssOptions) SetScreenState(ssMainMenu);
    ToggleFullScreen();
    return true;
}

void startGameKeys() {
    TStartGameMenu& m = *G.StartGameMenu;
    if (clicked(scan::Enter)) {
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
    if (clicked(scan::Right)) cycle(true);
    if (clicked(scan::Left)) cycle(false);
    if (clicked(scan::Up) && (m.Highlight == 1 || m.Highlight == 2)) {
        m.Highlight = 3;
        PlayMoveSound();
    }
    if (clicked(scan::Down) && m.Highlight >= 3 && m.Highlight <= 5) {
        m.Highlight = 2;
        PlayMoveSound();
    }
    if (clicked(scan::Escape)) {
        G.MainMenu->BackToMenu();
        m.Hide();
    }
}

void playingKeys() {
    if (clicked(scan::Escape)) pauseInto(ssLeaveGameConfirm);
    if (clicked(scan::Pause) || clicked(scan::P)) pauseInto(ssPaused);
}

void mainMenuKeys() {
    TMainMenu& m = *G.MainMenu;
    // Escape opens the quit question at once, but not over a passage under way: the screen it leads to
    // would open under the question.
    if (clicked(scan::Escape) && m.Pending == 0) {
        G.ExitMenu->Show();
        SetScreenState(ssQuitConfirm);
    }
    constexpr int arrows[4] = {scan::Right, scan::Left, scan::Up, scan::Down};
    for (int d = 0; d < 4; ++d)
        if (clicked(arrows[d])) m.Highlight = TMainMenu::Neighbour(m.Highlight, d);
    if (clicked(scan::Enter) && m.Pending == 0) {
        switch (m.Highlight) {
        case 1:
            m.ChooseItem(ssSelectShip);
            break;
        case 2:
            m.ChooseItem(ssOptions);
            break;
        case 3:
            m.ChooseItem(ssRecords);
            break;
        case 5:
            m.ChooseItem(ssHelp);
            break;
        case 6:
            m.ChooseItem(ssQuitConfirm, TMainMenu::ChoiceSound::Move);
            break;
        default:
            break;
        }
    }
}

void helpKeys() {
    THelpMenu& m = *G.HelpMenu;
    if (clicked(scan::Right)) m.PointArrow(false);
    if (clicked(scan::Left)) m.PointArrow(true);
    if (clicked(scan::Enter)) {
        if (m.Highlight == 1)
            m.TurnPage(true);
        else if (m.Highlight == 2)
            m.TurnPage(false);
    }
    if (clicked(scan::Escape)) {
        G.MainMenu->BackToMenu();
        m.Hide();
    }
}

// Digits, the top letter row with its neighbours, the other letters, F1..F10 with Num Lock, F11 and F12.
bool acceptsHotkey(int k) {
    return (k >= scan::Digit1 && k <= scan::RightBracket) || (k >= scan::A && k <= scan::L) ||
           (k >= scan::Z && k <= scan::M) || (k >= scan::F1 && k <= scan::NumLock) ||
           (k >= scan::F11 && k <= scan::F12);
}

bool isModifier(int k) {
    return k == scan::LShift || k == scan::RShift || k == scan::LAlt || k == scan::RAlt || k == scan::LCtrl ||
           k == scan::RCtrl;
}

// The label of the movement row whose key is `k`, or empty.
std::string movementKeyUser(int k) {
    const GameSettings& s = G.Settings;
    const std::pair<uint16_t, uint8_t> rows[4] = {
        {s.KeyRight, ssBindRight}, {s.KeyLeft, ssBindLeft}, {s.KeyUp, ssBindUp}, {s.KeyDown, ssBindDown}};
    for (const auto& [key, capture] : rows)
        if (k != 0 && key == k) return ControlRowLabel(capture);
    return "";
}

void hotkeyCaptureKeys() {
    TOptMenu& m = *G.OptMenu;
    if (clicked(scan::Up)) {
        SetScreenState(ssOptions);
        --m.Highlight;
        PlaySelectSound();
    }
    if (clicked(scan::Enter) || clicked(scan::Escape)) {
        SetScreenState(ssOptions);
        PlaySelectSound();
    }
    const int k = firstClicked();
    const std::string usedBy = movementKeyUser(k);
    if (acceptsHotkey(k) && usedBy.empty()) {
        const int mods = heldModifiers();
        GameSettings& e = G.EditedSettings;
        e.HotkeyCode = static_cast<uint8_t>(k);
        e.HotkeyShift = mods & 1 ? 1 : 0;
        e.HotkeyAlt = mods & 2 ? 1 : 0;
        e.HotkeyCtrl = mods & 4 ? 1 : 0;
        SetScreenState(ssOptions);
        m.Apply();
        PlaySelectSound();
    } else if (isModifier(k)) {
        m.RefusedNote.clear(); // a new combination begins: its prefixes show again
    } else if (k != 0 && G.ScreenState == ssBindHotkey && k != scan::Up) {
        m.RefuseKey(k, acceptsHotkey(k) ? usedBy : "");
    }
}

void quitQuestionKeys() {
    TExitMenu& m = *G.ExitMenu;
    if (clicked(scan::Left)) m.Toggle();
    if (clicked(scan::Right)) m.Toggle();
    if (clicked(scan::Enter)) {
        const bool yes = m.Highlight == 1;
        m.Hide();
        SetScreenState(yes ? ssPromo : ssMainMenu);
    }
    if (clicked(scan::Escape)) {
        m.Hide();
        SetScreenState(ssMainMenu);
    }
}

void recordsKeys() {
    TRecordsMenu& m = *G.RecordsMenu;
    if (clicked(scan::Escape)) G.MainMenu->BackFromScores();
    using D = TRecordsMenu::Direction;
    constexpr std::pair<int, D> moves[4] = {
        {scan::Up, D::Up}, {scan::Down, D::Down}, {scan::Left, D::Left}, {scan::Right, D::Right}};
    for (const auto& [key, direction] : moves) {
        if (!clicked(key)) continue;
        PlayMoveSound();
        m.MoveHighlight(direction);
    }
    if (clicked(scan::Enter)) {
        PlaySelectSound();
        if (m.Highlight == 1) {
            G.ExitMenu->Show();
            SetScreenState(ssClearConfirm);
        } else if (m.Highlight == 2) {
            if (OpenWorldScores()) HideScreensOnView();
        } else if (m.Highlight >= 4 && m.Highlight <= 6) {
            m.Table = m.Highlight - 4;
            m.Highlight = 1;
        }
    }
}

void clearQuestionKeys() {
    TExitMenu& m = *G.ExitMenu;
    if (clicked(scan::Left)) m.Toggle();
    if (clicked(scan::Right)) m.Toggle();
    if (clicked(scan::Enter)) {
        if (m.Highlight == 1) {
            ClearScores();
        } else if (m.Highlight == 2) {
            m.Hide();
            G.RecordsMenu->Show();
            SetScreenState(ssRecords);
        }
    }
    if (clicked(scan::Escape)) {
        m.Hide();
        SetScreenState(ssRecords);
    }
}

void pausedKeys() {
    if (clicked(scan::Pause) || clicked(scan::P)) {
        SetScreenState(ssPlaying);
        ResumeGame();
    }
    if (clicked(scan::Escape)) pauseInto(ssLeaveGameConfirm);
}

void leaveQuestionKeys() {
    TExitGameMenu& m = *G.ExitGameMenu;
    int arrows = 0;
    if (anyArrowClicked(arrows))
        for (int i = 0; i < arrows; ++i)
            m.Toggle();
    if (clicked(scan::Enter)) {
        if (m.Highlight == 2)
            m.BackToGame();
        else if (m.Highlight == 1)
            m.LeaveGame();
    }
    if (clicked(scan::Escape)) m.BackToGame();
}

void nameEntryKeys() {
    TRecordInputMenu& m = *G.RecordInputMenu;
    if (clicked(scan::Escape)) m.Cancel();
    if (clicked(scan::Up)) {
        m.Move(true);
        PlayMoveSound();
    }
    if (clicked(scan::Down)) {
        m.Move(false);
        PlayMoveSound();
    }
    if (clicked(scan::Left) && m.Highlight == 4) {
        m.Move(true);
        PlayMoveSound();
    }
    if (clicked(scan::Right) && m.Highlight == 3) {
        m.Move(false);
        PlayMoveSound();
    }
    if (clicked(scan::Enter)) {
        switch (m.Highlight) {
        case 1:
            SetScreenState(ssNameTyping);
            break;
        case 2:
            SetScreenState(ssCountryTyping);
            break;
        case 3:
            m.Confirm();
            break;
        case 4:
            m.Cancel();
            break;
        default:
            break;
        }
    }
}

void typingKeys() {
    TRecordInputMenu& m = *G.RecordInputMenu;
    const uint8_t state = G.ScreenState;
    if (clicked(scan::Up)) {
        m.Move(true);
        PlayMoveSound();
    }
    if (clicked(scan::Down)) {
        m.Move(false);
        PlayMoveSound();
    }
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
        if (state == ssNameTyping) {
            SetScreenState(ssCountryTyping);
            m.Highlight = 2;
        } else {
            SetScreenState(ssNameEntry);
            m.Highlight = 3;
        }
        m.CursorOn = 0;
    }
}

void sendQuestionKeys() {
    TExitGameMenu& m = *G.ExitGameMenu;
    int arrows = 0;
    if (anyArrowClicked(arrows))
        for (int i = 0; i < arrows; ++i)
            m.Toggle();
    if (clicked(scan::Enter)) {
        if (m.Highlight == 2)
            m.DeclineSending();
        else if (m.Highlight == 1)
            SendResult();
    }
    if (clicked(scan::Escape)) G.RecordInputMenu->Cancel();
}

bool isArrow(int k) {
    return k == scan::Up || k == scan::Down || k == scan::Left || k == scan::Right;
}

// Every clicked key sounds, and Enter ends the capture unchanged.
void endOfCapture() {
    if (firstClicked() == 0) return;
    if (clicked(scan::Enter)) SetScreenState(ssOptions);
    PlaySelectSound();
}

void movementCaptureKeys() {
    if (clicked(scan::Escape)) {
        SetScreenState(ssOptions);
        PlaySelectSound();
        return;
    }
    GameSettings& s = G.Settings;
    uint16_t* keys[4] = {&s.KeyUp, &s.KeyDown, &s.KeyRight, &s.KeyLeft}; // states 30..33
    const int own = G.ScreenState - ssBindUp;
    const int k = firstClicked();
    std::string usedBy = k == s.HotkeyCode ? ControlRowLabel(ssBindHotkey) : "";
    for (int i = 0; i < 4; ++i)
        if (i != own && *keys[i] == k) usedBy = ControlRowLabel(static_cast<uint8_t>(ssBindUp + i));
    const bool allowed = IsLetterKey(k) || k == scan::Space || isArrow(k);
    if (allowed && usedBy.empty()) {
        *keys[own] = static_cast<uint16_t>(k);
        SetScreenState(ssOptions);
        G.OptMenu->SaveCurrent();
    } else if (k != 0 && k != scan::Enter) {
        G.OptMenu->RefuseKey(k, allowed ? usedBy : "");
    }
    endOfCapture();
}

void fireCaptureKeys() {
    if (clicked(scan::Escape)) {
        SetScreenState(ssOptions);
        return;
    }
    const int k = firstClicked();
    constexpr int others[] = {scan::LCtrl, scan::LShift, scan::RShift, scan::LAlt, scan::Space,
                              scan::RCtrl, scan::RAlt,   scan::Left,   scan::Right};
    bool accepted = IsLetterKey(k);
    for (int o : others)
        accepted = accepted || k == o;
    if (accepted) {
        G.Settings.KeyFire = static_cast<uint16_t>(k);
        SetScreenState(ssOptions);
        G.OptMenu->SaveCurrent();
    } else if (k != 0 && k != scan::Enter) {
        G.OptMenu->RefuseKey(k, "");
    }
    endOfCapture();
}

void selectShipKeys() {
    TSelectShipMenu& m = *G.SelectShipMenu;
    if (clicked(scan::Escape)) {
        G.MainMenu->BackToMenu();
        m.Hide();
    }
    if (clicked(scan::Left)) {
        if (m.Highlight == 1)
            m.StepShip(false);
        else
            --m.Highlight;
    }
    if (clicked(scan::Right)) {
        if (m.Highlight == 3)
            m.StepShip(true);
        else
            ++m.Highlight;
    }
    if (clicked(scan::Enter)) {
        PlaySelectSound();
        if (m.Highlight == 1)
            m.StepShip(false);
        else if (m.Highlight == 2)
            m.GoOn();
        else if (m.Highlight == 3)
            m.StepShip(true);
    }
}

} // namespace

void PauseForLostFocus() {
    if (G.ScreenState == ssPlaying) pauseInto(ssPaused);
}

void HandleKeys() {
    if (!G.MainMenu) return;
    const uint32_t tick = platform::tickCount();
    if (fullScreenToggle()) return;
    if (minimiseHotkey()) return;
    switch (G.ScreenState) {
    case ssStartGame:
        startGameKeys();
        break;
    case ssPlaying:
        playingKeys();
        break;
    case ssMainMenu:
        mainMenuKeys();
        break;
    case ssOptions:
        G.OptMenu->HandleKeys(tick);
        break;
    case ssHelp:
        helpKeys();
        break;
    case ssBindHotkey:
        hotkeyCaptureKeys();
        break;
    case ssQuitConfirm:
        quitQuestionKeys();
        break;
    case ssRecords:
        recordsKeys();
        break;
    case ssClearConfirm:
        clearQuestionKeys();
        break;
    case ssPaused:
        pausedKeys();
        break;
    case ssLeaveGameConfirm:
        leaveQuestionKeys();
        break;
    case ssNameEntry:
        nameEntryKeys();
        break;
    case ssNameTyping:
    case ssCountryTyping:
        typingKeys();
        break;
    case ssSendOffer:
    case ssSendFailed:
        sendQuestionKeys();
        break;
    case ssBindUp:
    case ssBindDown:
    case ssBindRight:
    case ssBindLeft:
        movementCaptureKeys();
        break;
    case ssBindFire:
        fireCaptureKeys();
        break;
    case ssSelectShip:
        selectShipKeys();
        break;
    default:
        break;
    }
}
