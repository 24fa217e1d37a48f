
#include "input/handlers.h"
#include "input/pointer.h"
#include "input/send_result.h"
#include "menus/exit_game_menu.h"
#include "menus/exit_menu.h"
#include "menus/help_menu.h"
#include "menus/main_menu.h"
#include "menus/opt_menu.h"
#include "menus/record_input_menu.h"
#include "menus/records_menu.h"
#include "menus/screen_kit.h"
#include "menus/screens.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"
#include "online/online_link.h"
#include "state/shared_state.h"

namespace {

using R = ScreenRegion;

// The main menu's items, answering a click in every state. Choosing a screen only happens in the menus: a
// click in the corner during a game is the player firing, not a request to leave the game for a menu.
void clickMainMenu(const PointerPos& p) {
    TMainMenu& menu = *G.MainMenu;
    const uint8_t s = G.ScreenState;
    const bool choosing = menu.Pending == 0 && IsMenuState(s);
    switch (MainMenuItemAt(p)) {
    case 5:
        if (!choosing) break;
        if (s == ssHelp) {
            menu.BackToMenu();
            G.HelpMenu->Hide();
        } else if (!StateIn(s, {ssQuitConfirm, ssClearConfirm})) {
            menu.ChooseItem(ssHelp);
        }
        break;
    case 2:
        if (!choosing) break;
        if (IsOptionsState(s)) {
            menu.BackToMenu();
            G.OptMenu->Hide();
        } else if (!StateIn(s, {ssQuitConfirm, ssClearConfirm})) {
            menu.ChooseItem(ssOptions);
        }
        break;
    case 3:
        if (!choosing) break;
        if (s == ssRecords)
            menu.BackFromScores();
        else if (!StateIn(s, {ssQuitConfirm, ssClearConfirm}))
            menu.ChooseItem(ssRecords);
        break;
    case 1:
        if (!choosing) break;
        if (s == ssStartGame) {
            menu.BackToMenu();
            G.StartGameMenu->Hide();
        } else if (s == ssSelectShip) {
            menu.BackToMenu();
            G.SelectShipMenu->Hide();
        } else if (!StateIn(s, {ssQuitConfirm, ssClearConfirm})) {
            menu.ChooseItem(ssSelectShip);
        }
        break;
    case 6:
        if (choosing && !StateIn(s, {ssQuitConfirm, ssRecords})) menu.ChooseItem(ssQuitConfirm);
        break;
    case 7:
        PlaySelectSound();
        if (OpenSubscribePage()) HideScreensOnView();
        break;
    case 8:
        PlaySelectSound();
        if (OpenMailLink()) HideScreensOnView();
        break;
    case 4:
        PlaySelectSound();
        if (OpenHomePage()) HideScreensOnView();
        break;
    default:
        break;
    }
}

void clickOptions(const PointerPos& p) {
    TOptMenu& m = *G.OptMenu;
    GameSettings& edited = G.EditedSettings;
    if (m.Page == 1) {
        auto clickOn = [&](R region, auto action) {
            if (!InRegion(region, p)) return;
            PlaySelectSound();
            action();
        };
        clickOn(R::OptRow1, [&] { m.FlipVideoRow(1); });
        clickOn(R::OptResLeft, [&] {
            edited.Resolution = edited.Resolution == 0 || edited.Resolution > 2 ? 2 : edited.Resolution - 1;
        });
        clickOn(R::OptResRight,
                [&] { edited.Resolution = edited.Resolution >= 2 ? 0 : edited.Resolution + 1; });
        clickOn(R::OptDepthLeft, [&] { edited.ColourDepth = edited.ColourDepth ? 0 : 1; });
        clickOn(R::OptDepthRight, [&] { edited.ColourDepth = edited.ColourDepth ? 0 : 1; });
        clickOn(R::OptRow4, [&] { m.FlipVideoRow(4); });
        clickOn(R::OptRow5, [&] { m.FlipVideoRow(5); });
        clickOn(R::OptApply, [&] { m.Apply(); });
    } else if (m.Page == 2) {
        if (InRegion(R::OptMusic, p)) {
            G.Settings.MusicVolume = TOptMenu::VolumeAt(p.x);
            m.SaveCurrent();
            m.SetMusicVolume(G.Settings.MusicVolume);
            m.MusicDrag = 1;
        }
        if (InRegion(R::OptEffects, p)) {
            SetScreenState(ssOptions);
            G.Settings.EffectsVolume = TOptMenu::VolumeAt(p.x);
            m.SaveCurrent();
            m.EffectsDrag = 1;
        }
    } else if (m.Page == 3) {
        constexpr R rows[6] = {R::OptKeys1, R::OptKeys2, R::OptKeys3, R::OptKeys4, R::OptKeys5, R::OptKeys6};
        constexpr uint8_t captures[6] = {ssBindRight, ssBindLeft, ssBindUp,
                                         ssBindDown,  ssBindFire, ssBindHotkey};
        for (int r = 0; r < 6; ++r) {
            if (!InRegion(rows[r], p)) continue;
            PlaySelectSound();
            SetScreenState(captures[r]);
        }
        if (InRegion(R::OptDefaults, p)) {
            PlaySelectSound();
            m.RestoreDefaultKeys();
        }
    }
}

void clickNameEntry(const PointerPos& p) {
    TRecordInputMenu& m = *G.RecordInputMenu;
    const uint8_t before = m.Highlight;
    if (InRegion(R::EntryName, p)) {
        m.Highlight = 1;
        SetScreenState(ssNameTyping);
    }
    if (InRegion(R::EntryCountry, p)) {
        m.Highlight = 2;
        SetScreenState(ssCountryTyping);
    }
    if (InRegion(R::EntryOk, p)) m.Confirm();
    if (InRegion(R::EntryCancel, p)) m.Cancel();
    if (m.Highlight != before) PlayMoveSound();
}

void moveSoundUnless(uint8_t highlight, int item) {
    if (highlight != item) PlayMoveSound();
}

void clickScreen(const PointerPos& p) {
    const uint8_t s = G.ScreenState;
    switch (s) {
    case ssStartGame:
        if (InRegion(R::StartBack, p)) {
            G.MainMenu->BackToMenu();
            G.StartGameMenu->Hide();
        }
        if (InRegion(R::StartStart, p)) G.StartGameMenu->Start();
        break;
    case ssOptions:
    case ssBindUp:
    case ssBindDown:
    case ssBindRight:
    case ssBindLeft:
        clickOptions(p);
        break;
    case ssHelp:
        if (InRegion(R::HelpLeft, p)) G.HelpMenu->TurnPage(true);
        if (InRegion(R::HelpRight, p)) G.HelpMenu->TurnPage(false);
        break;
    case ssQuitConfirm:
        // Yes ends the program through the promotional screen, the question left as it stands.
        if (InRegion(R::QuestionYes, p)) SetScreenState(ssPromo);
        if (InRegion(R::QuestionNo, p)) {
            PlayMoveSound();
            G.ExitMenu->Hide();
            SetScreenState(ssMainMenu);
        }
        break;
    case ssRecords:
        if (InRegion(R::ScoresClear, p)) {
            moveSoundUnless(G.RecordsMenu->Highlight, 1);
            G.ExitMenu->Show();
            SetScreenState(ssClearConfirm);
        }
        if (InRegion(R::ScoresWorld, p)) {
            moveSoundUnless(G.RecordsMenu->Highlight, 2);
            if (OpenWorldScores()) HideScreensOnView();
        }
        break;
    case ssClearConfirm:
        if (InRegion(R::QuestionYes, p)) ClearScores();
        if (InRegion(R::QuestionNo, p)) {
            PlayMoveSound();
            G.ExitMenu->Hide();
            SetScreenState(ssRecords);
        }
        break;
    case ssLeaveGameConfirm:
        if (InRegion(R::InGameYes, p)) G.ExitGameMenu->LeaveGame();
        if (InRegion(R::InGameNo, p)) G.ExitGameMenu->BackToGame();
        break;
    case ssNameEntry:
    case ssNameTyping:
    case ssCountryTyping:
        clickNameEntry(p);
        break;
    case ssSendOffer:
    case ssSendFailed:
        if (InRegion(R::InGameYes, p)) SendResult();
        if (InRegion(R::InGameNo, p)) G.ExitGameMenu->DeclineSending();
        break;
    case ssSelectShip: {
        TSelectShipMenu& m = *G.SelectShipMenu;
        if (InRegion(R::ShipPrevious, p)) {
            moveSoundUnless(m.Highlight, 1);
            m.StepShip(false);
        }
        if (InRegion(R::ShipGoOn, p)) {
            moveSoundUnless(m.Highlight, 2);
            m.GoOn();
        }
        if (InRegion(R::ShipNext, p)) {
            moveSoundUnless(m.Highlight, 3);
            m.StepShip(true);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

void HandleClicks() {
    if (!G.MainMenu) return;
    const std::optional<PointerPos> at = PointerPosition();
    G.ButtonClicked = iMouseButtonClick(0) ? 1 : iMouseButtonClick(1) ? 2 : 0;
    G.ButtonHeld = iMouseButtonDown(0) ? 1 : iMouseButtonDown(1) ? 2 : 0;
    if (!at || G.ButtonClicked != 1) return;
    clickMainMenu(*at);
    clickScreen(*at);
}
