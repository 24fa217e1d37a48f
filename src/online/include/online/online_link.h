// The online services' links: the web site's home page, its subscription page, the recommend-by-mail link
// and the world high-score page. A link hands the address to the desktop and minimises the game; the input
// handlers then close the screens that were on view (HideScreensOnView). When the desktop has no opener
// the game stays where it is and says so (on screen and on stderr), and the link returns false. Addresses
// come from the online settings (online/online_settings.h).
#pragma once

#include <optional>
#include <string>

bool OpenHomePage();
bool OpenSubscribePage();
bool OpenMailLink();
bool OpenWorldScores();

// The addresses the links open.
std::string HomePageAddress();
std::string SubscribeAddress();
std::string MailLinkAddress();
// The mail link for a web site's address (the site's text percent-encoded in the body).
std::string MailLinkFor(const std::string& site);
std::string WorldScoresAddress();

// A file named in game form ("wdata\About.html": backslashes or slashes, each segment matched without
// regard to case): the path on disk of the regular file it names, or nothing.
std::optional<std::string> FindGameFile(const std::string& gamePath);
// A file of the game folder: a relative path with no ".." that names a regular file inside the game folder
// (the working folder, links followed). Its absolute path on disk, or nothing.
std::optional<std::string> GameFolderFile(const std::string& gamePath);
// A document the game may open for the player: a GameFolderFile executable by nobody.
std::optional<std::string> SafeDocument(const std::string& gamePath);
// Opens such a document with the desktop's handler; anything else is not opened. True when handed over.
bool OpenDocument(const std::string& gamePath);
