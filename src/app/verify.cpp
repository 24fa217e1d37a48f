#include "app/verify.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/replay_watch.h"
#include "game/game_link.h"
#include "log/log.h"
#include "state/replay.h"
#include "state/replay_file.h"

namespace {

replay::Replay g_replay;
bool g_loaded = false;

// A JSON string of a Windows-1252 text, every byte outside printable ASCII as a \u escape.
std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string hex(const uint8_t* bytes, size_t n) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        out += buf;
    }
    return out;
}

struct Verdict {
    const char* verdict = "unreadable";
    std::string reason;
    std::optional<replay::PlaybackResult> played;
};

void print(const Verdict& v) {
    const replay::Header& h = g_replay.header;
    const auto num = [](long long n) { return std::to_string(n); };
    const auto orNull = [&](bool known, const std::string& value) { return known ? value : "null"; };
    bool zero = true;
    for (uint8_t b : h.ticket)
        zero = zero && b == 0;
    std::string line = "{\"format\":" + orNull(g_loaded, num(g_replay.format));
    line += ",\"game_version\":" + orNull(g_loaded, jsonText(h.gameVersion));
    line += ",\"seed\":" + orNull(g_loaded, num(h.seed));
    line += ",\"ship\":" + orNull(g_loaded, num(h.ship));
    line += ",\"difficulty\":" + orNull(g_loaded, num(h.difficulty));
    line += ",\"name\":" + orNull(g_loaded, jsonText(h.name));
    line += ",\"ticket\":" +
            orNull(g_loaded, zero ? "\"\"" : "\"" + hex(h.ticket.data(), h.ticket.size()) + "\"");
    line += ",\"claimed_score\":" + orNull(g_loaded, num(h.score));
    line += ",\"claimed_level\":" + orNull(g_loaded, num(h.level));
    const replay::PlaybackResult* p = v.played ? &*v.played : nullptr;
    line += ",\"score\":" + orNull(p, p ? num(p->score) : "");
    line += ",\"level\":" + orNull(p, p ? num(p->level) : "");
    line += ",\"frames\":" + orNull(p, p ? num(p->frames) : "");
    char seconds[32] = "", hash[24] = "";
    if (p) {
        std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(p->micros) / 1e6);
        std::snprintf(hash, sizeof hash, "\"%016llx\"", static_cast<unsigned long long>(p->hash));
    }
    line += ",\"game_seconds\":" + orNull(p, seconds);
    line += ",\"hash\":" + orNull(p, hash);
    line += std::string(",\"verdict\":\"") + v.verdict + "\"";
    line += ",\"reason\":" + jsonText(v.reason);
    line += ",\"first_mismatch_second\":" +
            orNull(p && p->firstMismatchSecond >= 0, p ? num(p->firstMismatchSecond) : "");
    std::printf("%s}\n", line.c_str());
    std::fflush(stdout);
}

int exitCode(const Verdict& v) {
    const std::string verdict = v.verdict;
    return verdict == "consistent" ? 0 : verdict == "mismatch" ? 1 : 2;
}

} // namespace

bool StartVerification(const std::string& path, int* code) {
    std::string why;
    Verdict v;
    const std::string missing = MissingRuleFile();
    if (!missing.empty()) {
        v.reason = "The game folder has no " + missing + ", which the game's rules need.";
    } else if (!replay::Load(path, g_replay, &why)) {
        v.reason = why;
    } else {
        g_loaded = true;
        if (g_replay.format < 2)
            v.reason = "A replay of format 1 has no check of its whole file and cannot be verified.";
    }
    if (!v.reason.empty()) {
        print(v);
        *code = exitCode(v);
        return false;
    }
    QueueReplay(g_replay);
    return true;
}

int RefuseVerification(const std::string& reason) {
    Verdict v;
    v.reason = reason;
    print(v);
    return exitCode(v);
}

int FinishVerification() {
    Verdict v;
    const replay::PlaybackResult& r = replay::LastPlayback();
    v.played = r;
    const replay::Header& h = g_replay.header;
    if (r.consistent(h)) {
        v.verdict = "consistent";
    } else {
        v.verdict = "mismatch";
        if (r.firstMismatchSecond >= 0)
            v.reason = "The replayed game differs from the recorded one by second " +
                       std::to_string(r.firstMismatchSecond) + ".";
        else if (!r.ended)
            v.reason = "The replay did not play to the end of its game.";
        else
            v.reason = "The replayed game ends at " + std::to_string(r.score) + " points in level " +
                       std::to_string(r.level) + ", not at the score its file claims.";
    }
    print(v);
    return exitCode(v);
}
