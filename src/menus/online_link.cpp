// The menus' side of the online services. The web links are complete here; the score exchange with the
// world high-score server (a worker thread and two HTTP requests) belongs to the online module, which
// replaces StartScoreExchange below when it lands.
#include "menus/online_link.h"

#include "core/main_loop.h"
#include "core/shared_state.h"
#include "menus/help_menu.h"
#include "menus/opt_menu.h"
#include "menus/records_menu.h"
#include "platform/platform.h"

namespace {

constexpr const char* kSite = "novavanguard.example.org";
constexpr const char* kScoreHost = "scores.novavanguard.example.org";

// Minimise the game, hand the address to the desktop, and close the screens that were on view.
void launch(const std::string& target) {
    MinimizeGame();
    platform::openWithDesktop(target);
    if (G.OptMenu->Shown) G.OptMenu->Hide();
    if (G.HelpMenu->Shown) G.HelpMenu->Hide();
    if (G.RecordsMenu->Shown) G.RecordsMenu->Hide();
}

} // namespace

std::string HomePageAddress() { return std::string("https://") + kSite + "/"; }
std::string SubscribeAddress() { return std::string("https://") + kSite + "/subscribe"; }
std::string MailLinkAddress() {
    // The subject's dash is an en dash; the desktop takes the address as UTF-8.
    return std::string("mailto:?subject=%20The%20Best%20Free%20Games%20%E2%80%93%20Try%20it%20now!"
                       "&body=Hello,%20take%20a%20look%20at%20the%20real%20free%20games:%20") +
           kSite;
}
std::string WorldScoresAddress() {
    return std::string("https://") + kScoreHost + "/cgi/version.pl?prg=NovaVanguard&show&type=0";
}

void OpenHomePage() { launch(HomePageAddress()); }
void OpenSubscribePage() { launch(SubscribeAddress()); }
void OpenMailLink() { launch(MailLinkAddress()); }
void OpenWorldScores() {
    launch(WorldScoresAddress());
    G.ScreenState = ssMainMenu;
}

// Until the score exchange exists, sending can only fail: the question turns into "Can't connect / to
// server! Repeat?", from which the player goes on to the tables or back to the menu as after a real
// failure. The online module's worker replaces this.
void StartScoreExchange() { G.ScreenState = ssSendFailed; }
