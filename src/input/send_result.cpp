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
