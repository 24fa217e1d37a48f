// One game-like exchange, for the online tests: the version request, then the result request; prints the
// token the result went with and the server's answer.
//
//   nv_scores_send URL TYPE NAME SCORE
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "online/score_code.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: nv_scores_send URL TYPE NAME SCORE\n", stderr);
        return 2;
    }
    httplib::Client client(argv[1]);
    auto version = client.Get("/cgi/version.pl?version&prg=NovaVanguard");
    if (!version || version->status != 200) return 1;
    scorecode::Result r;
    r.difficulty = std::atoi(argv[2]);
    r.name = argv[3];
    r.score = std::atoll(argv[4]);
    r.token = scorecode::versionToken(version->body);
    r.country = "Moon";
    auto sent = client.Get("/cgi/version.pl?hs&prg=NovaVanguard&inf=" +
                           scorecode::encode(scorecode::buildMessage(r)));
    if (!sent) return 1;
    std::printf("%s %s\n", r.token.c_str(), sent->body.c_str());
    return sent->status == 200 ? 0 : 1;
}
