// "Yes" to sending the finished game's result: what the game sends, handed to the score exchange.
#pragma once

void SendResult();
