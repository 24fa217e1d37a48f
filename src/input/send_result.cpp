// "Yes" to sending: the result of the game just ended (difficulty, name, score, country) goes to the
// score exchange, which runs the sending and failure states from here on.
#include "input/send_result.h"

#include "game/game_link.h"
#include "menus/record_input_menu.h"
#include "online/score_exchange.h"
#include "state/shared_state.h"

void SendResult() {
    ScoreSubmission result;
    result.difficulty = G.Difficulty;
    result.name = G.RecordInputMenu->Name;
    result.score = GetScore();
    result.country = G.Settings.Country.str();
    StartScoreExchange(result);
}
