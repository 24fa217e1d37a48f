// "Yes" to sending: the result of the game just ended (difficulty, name, score, country) goes to the
// score exchange, which runs the sending and failure states from here on.
#include "input/send_result.h"

#include "game/game_link.h"
#include "menus/record_input_menu.h"
#include "online/score_exchange.h"
#include "state/replay.h"
#include "state/shared_state.h"

void SendResult() {
    ScoreSubmission result;
    result.difficulty = G.Difficulty;
    result.name = G.RecordInputMenu->Name;
    result.score = GetScore();
    result.country = G.Settings.Country.str();
    // The replay goes along when it is this result's game (the name entry has named it).
    const replay::Replay& game = replay::LastGame();
    if (game.frameCount > 0 && game.header.score == result.score && game.header.name == result.name &&
        game.header.difficulty == result.difficulty) {
        const std::vector<uint8_t> bytes = replay::Encode(game);
        result.replay.assign(bytes.begin(), bytes.end());
    }
    StartScoreExchange(result);
}
