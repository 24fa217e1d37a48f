// Where the game goes online: the web site (home page, subscription page, the mail link's body) and the
// world high-score server (the score exchange and the world-scores page). Both come from a small text file
// in the game folder, data/online.ini:
//
//     site=https://novavanguard.example.org
//     score_server=http://127.0.0.1:8642
//     online=on
//
// online=off keeps the game from asking the server anything on its own (the seed tickets); sending a
// result the player chose to send still goes.
// and the environment variable NOVAVANGUARD_SCORE_SERVER, when set to a sound address, replaces the score
// server (tests point the game at a server of their own). Only http:// and https:// addresses are taken;
// anything else keeps the default.
#pragma once

#include <string>
#include <string_view>

struct OnlineSettings {
    std::string site = "https://novavanguard.example.org";
    std::string scoreServer = "http://127.0.0.1:8642";
    bool online = true;
};

// An http(s) address of printable characters without spaces, with its trailing "/" removed; empty when
// the text is no such address.
std::string CleanAddress(std::string_view text);
// The settings from the file's text, over the defaults; lines are key=value, "#" starts a comment.
OnlineSettings ParseOnlineSettings(std::string_view text);
// The settings the game runs with: data/online.ini of the working directory and the environment, read once.
const OnlineSettings& CurrentOnlineSettings();
