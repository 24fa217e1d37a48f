// The online services: the web links (home page, subscription page, the recommend-by-mail link, the world
// high-score page) and the start of the score exchange. A link minimises the game and hands the address to
// the desktop; the input handlers then close the screens that were on view (HideScreensOnView).
#pragma once

#include <string>

void OpenHomePage();
void OpenSubscribePage();
void OpenMailLink();
void OpenWorldScores();

// "Yes" to sending the result (ScreenStates 24 and 27).
void StartScoreExchange();

// The addresses the links open.
std::string HomePageAddress();
std::string SubscribeAddress();
std::string MailLinkAddress();
std::string WorldScoresAddress();
