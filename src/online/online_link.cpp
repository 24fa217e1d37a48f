// The online services. The web links are complete here; the score exchange with the world high-score
// server (a worker thread and two HTTP requests) is still to come and replaces StartScoreExchange below.
#include "online/online_link.h"

#include "platform/platform.h"
#include "state/restart.h"
#include "state/shared_state.h"

namespace {

constexpr const char* kSite = "novavanguard.example.org";
constexpr const char* kScoreHost = "scores.novavanguard.example.org";

// Minimise the game and hand the address to the desktop.
void launch(const std::string& target) {
    MinimizeGame();
    platform::openWithDesktop(target);
}

} // namespace

std::string HomePageAddress() {
    return std::string("https://") + kSite + "/";
}
std::string SubscribeAddress() {
    return std::string("https://") + kSite + "/subscribe";
}
std::string MailLinkAddress() {
    // The subject's dash is an en dash; the desktop takes the address as UTF-8.
    return std::string("mailto:?subject=%20The%20Best%20Free%20Games%20%E2%80%93%20Try%20it%20now!"
                       "&body=Hello,%20take%20a%20look%20at%20the%20real%20free%20games:%20") +
           kSite;
}
std::string WorldScoresAddress() {
    return std::string("https://") + kScoreHost + "/cgi/version.pl?prg=NovaVanguard&show&type=0";
}

void OpenHomePage() {
    launch(HomePageAddress());
}
void OpenSubscribePage() {
    launch(SubscribeAddress());
}
void OpenMailLink() {
    launch(MailLinkAddress());
}
void OpenWorldScores() {
    launch(WorldScoresAddress());
    SetScreenState(ssMainMenu);
}

// Until the score exchange exists, sending can only fail: the question turns into "Can't connect / to
// server! Repeat?", from which the player goes on to the tables or back to the menu as after a real
// failure. The online module's worker replaces this.
void StartScoreExchange() {
    SetScreenState(ssSendFailed);
}
