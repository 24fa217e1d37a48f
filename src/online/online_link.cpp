// The web links and the documents of the game folder.
#include "online/online_link.h"

#include <cstring>

#include "log/log.h"
#include "online/online_settings.h"
#include "platform/platform.h"
#include "state/notice.h"
#include "state/restart.h"
#include "state/shared_state.h"

namespace {

// Hand the address to the desktop, then make way for the program that opens it. Without an opener the
// game stays on view: minimising it would leave the player with nothing at all.
bool launch(const std::string& target) {
    if (!platform::openWithDesktop(target)) {
        nv::log(nv::Level::Warn, "online",
                "could not open %s: no desktop opener (xdg-open, package xdg-utils)", target.c_str());
        ShowNotice("Could not open the link (xdg-open missing)");
        return false;
    }
    MinimizeGame();
    return true;
}

std::string withoutScheme(const std::string& address) {
    size_t at = address.find("://");
    return at == std::string::npos ? address : address.substr(at + 3);
}

// A setting's text inside the mail link: everything but letters, digits, "-._~" and the address's own
// "/" and ":" percent-encoded, so the text can add no header ("&attach=...") to the message.
std::string mailText(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (c != 0 && std::strchr("-._~/:", c));
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string HomePageAddress() {
    return CurrentOnlineSettings().site + "/";
}
std::string SubscribeAddress() {
    return CurrentOnlineSettings().site + "/subscribe";
}
std::string MailLinkAddress() {
    return MailLinkFor(CurrentOnlineSettings().site);
}
std::string MailLinkFor(const std::string& site) {
    // The subject's dash is an en dash; the desktop takes the address as UTF-8.
    return "mailto:?subject=%20The%20Best%20Free%20Games%20%E2%80%93%20Try%20it%20now!"
           "&body=Hello,%20take%20a%20look%20at%20the%20real%20free%20games:%20" +
           mailText(withoutScheme(site));
}
std::string WorldScoresAddress() {
    return CurrentOnlineSettings().scoreServer + "/cgi/version.pl?prg=NovaVanguard&show&type=0";
}

bool OpenHomePage() {
    return launch(HomePageAddress());
}
bool OpenSubscribePage() {
    return launch(SubscribeAddress());
}
bool OpenMailLink() {
    return launch(MailLinkAddress());
}
bool OpenWorldScores() {
    if (!launch(WorldScoresAddress())) return false;
    SetScreenState(ssMainMenu);
    return true;
}
