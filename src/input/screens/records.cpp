// The high-score screen's input: three tabs choose the table on view, two buttons clear the tables (after
// a question) or open the world's table on the web.
#include <utility>

#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "menus/exit_menu.h"
#include "menus/main_menu.h"
#include "menus/records_menu.h"
#include "menus/screens.h"
#include "online/online_link.h"
#include "platform/scan_codes.h"
#include "state/notice.h"
#include "state/replay.h"
#include "state/replay_store.h"
#include "state/shared_state.h"

namespace screen::records {

namespace {

using R = ScreenRegion;
using I = RecordsItem;

void askToClear() {
    G.ExitMenu->Show();
    SetScreenState(ssClearConfirm);
}

void openWorldScores() {
    // The player went to the desktop: the screens on view close behind the link.
    if (OpenWorldScores()) HideScreensOnView();
}

// The chosen entry's replay plays in the game's own picture: the table leaves as for the main menu, and
// the replay's game starts once it has gone; the replay ends back at the table.
void watchReplay(TRecordsMenu& m) {
    replay::Replay r;
    std::string why;
    if (!replay::LoadEntry(m.Table, m.WatchRow, r, &why)) {
        PlayMoveSound();
        ShowNotice(why);
        return;
    }
    replay::Play(r, replay::Purpose::Watch);
    G.MainMenu->BackFromScores();
}

} // namespace

void Keys() {
    TRecordsMenu& m = *G.RecordsMenu;
    if (clicked(scan::Escape)) G.MainMenu->BackFromScores();
    if (clicked(scan::PageUp) || clicked(scan::PageDown)) {
        PlayMoveSound();
        m.MoveWatchRow(clicked(scan::PageUp) ? -1 : 1);
    }
    if (clicked(scan::R)) watchReplay(m);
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
        if (m.Highlight == I::Clear) {
            askToClear();
        } else if (m.Highlight == I::World) {
            openWorldScores();
        } else if (ItemIn(m.Highlight, I::Tab0, I::Tab2)) {
            // The tab's table is on view already (the highlight brought it); Enter goes back to the buttons.
            m.Table = static_cast<uint8_t>(m.Highlight - ItemCode(I::Tab0));
            m.Highlight = ItemCode(I::Clear);
        }
    }
}

// Pointing at a tab shows its table.
void Hover(const PointerPos& p) {
    TRecordsMenu& m = *G.RecordsMenu;
    if (InRegion(R::ScoresClear, p)) pointAt(m.Highlight, I::Clear);
    if (InRegion(R::ScoresWorld, p)) pointAt(m.Highlight, I::World);
    constexpr R tabs[3] = {R::ScoresTab1, R::ScoresTab2, R::ScoresTab3};
    for (int t = 0; t < 3; ++t) {
        if (!InRegion(tabs[t], p)) continue;
        pointAt(m.Highlight, static_cast<I>(ItemCode(I::Tab0) + t));
        m.Table = static_cast<uint8_t>(t);
    }
}

void Click(const PointerPos& p) {
    if (InRegion(R::ScoresClear, p)) {
        moveSoundUnless(G.RecordsMenu->Highlight, I::Clear);
        askToClear();
    }
    if (InRegion(R::ScoresWorld, p)) {
        moveSoundUnless(G.RecordsMenu->Highlight, I::World);
        openWorldScores();
    }
}

} // namespace screen::records
