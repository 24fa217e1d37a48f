#include "verdict.h"

namespace scores {

namespace {

std::string field(const std::map<std::string, std::string>& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
}

bool isHex32(const std::string& t) {
    if (t.size() != 32) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A whole decimal number, or nothing.
std::optional<long long> number(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9') return std::nullopt;
    return std::stoll(text);
}

} // namespace

std::optional<std::map<std::string, std::string>> ParseFlatJson(const std::string& line) {
    std::map<std::string, std::string> out;
    size_t i = 0;
    auto space = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n'))
            ++i;
    };
    auto string = [&](std::string& s) {
        if (i >= line.size() || line[i] != '"') return false;
        ++i;
        while (i < line.size() && line[i] != '"') {
            char c = line[i++];
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                if (i >= line.size()) return false;
                const char e = line[i++];
                switch (e) {
                case '"':
                case '\\':
                case '/':
                    c = e;
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case 'u': {
                    if (i + 4 > line.size()) return false;
                    const unsigned long cp = std::stoul(line.substr(i, 4), nullptr, 16);
                    i += 4;
                    // Names are Latin-1 at most: anything beyond stands as "?".
                    if (cp < 0x80) {
                        c = static_cast<char>(cp);
                    } else if (cp < 0x800) {
                        s += static_cast<char>(0xc0 | (cp >> 6));
                        c = static_cast<char>(0x80 | (cp & 0x3f));
                    } else {
                        c = '?';
                    }
                    break;
                }
                default:
                    return false;
                }
            }
            s += c;
        }
        if (i >= line.size()) return false;
        ++i;
        return true;
    };
    space();
    if (i >= line.size() || line[i] != '{') return std::nullopt;
    ++i;
    space();
    if (i < line.size() && line[i] == '}') {
        ++i;
    } else {
        for (;;) {
            std::string key, value;
            space();
            if (!string(key)) return std::nullopt;
            space();
            if (i >= line.size() || line[i] != ':') return std::nullopt;
            ++i;
            space();
            bool present = true;
            if (i < line.size() && line[i] == '"') {
                if (!string(value)) return std::nullopt;
            } else {
                const size_t start = i;
                while (i < line.size() && line[i] != ',' && line[i] != '}' && line[i] != ' ')
                    ++i;
                value = line.substr(start, i - start);
                if (value.empty()) return std::nullopt;
                if (value == "null") present = false;
                const bool ok = value == "null" || value == "true" || value == "false" ||
                                value.find_first_not_of("0123456789+-.eE") == std::string::npos;
                if (!ok) return std::nullopt;
            }
            if (present) out[key] = value;
            space();
            if (i < line.size() && line[i] == ',') {
                ++i;
                continue;
            }
            if (i < line.size() && line[i] == '}') {
                ++i;
                break;
            }
            return std::nullopt;
        }
    }
    space();
    if (i != line.size()) return std::nullopt;
    return out;
}

Verdict Decide(const std::map<std::string, std::string>& v, int exitCode, const StoredResult& result,
               const VerdictRules& rules, const TicketSource& tickets) {
    const std::string verdict = field(v, "verdict");
    if (verdict == "unreadable" || exitCode == 2) {
        const std::string why = field(v, "reason");
        return {kRejected, "unreadable replay" + (why.empty() ? std::string() : ": " + why)};
    }
    if ((verdict != "consistent" && verdict != "mismatch") || (exitCode != 0 && exitCode != 1))
        return {kUnverified, "verifier gave no verdict"};
    // Another version's rules may reach other scores: not this server's to judge.
    if (field(v, "game_version") != rules.gameVersion) return {kUnverified, "another game version"};
    if (verdict == "mismatch" || exitCode != 0) {
        const std::string why = field(v, "reason");
        return {kRejected, "replay does not reach its score" + (why.empty() ? std::string() : ": " + why)};
    }
    const auto score = number(field(v, "score"));
    const auto claimed = number(field(v, "claimed_score"));
    const auto difficulty = number(field(v, "difficulty"));
    const auto seed = number(field(v, "seed"));
    const std::optional<double> seconds = [&]() -> std::optional<double> {
        const std::string s = field(v, "game_seconds");
        if (s.empty() || s.find_first_not_of("0123456789.eE+") != std::string::npos) return std::nullopt;
        return std::stod(s);
    }();
    if (!score || !claimed || !difficulty || !seed || !seconds)
        return {kUnverified, "verifier gave no verdict"};
    if (*score != result.score || *claimed != result.score)
        return {kRejected, "score is not the submitted one"};
    if (*difficulty < 0 || *difficulty > 2 || *difficulty != result.type)
        return {kRejected, "difficulty is not the submitted one"};
    if (field(v, "name") != result.name) return {kRejected, "name is not the submitted one"};
    const std::string ticket = field(v, "ticket");
    if (ticket.empty()) return {kUnverified, "no ticket"};
    if (!isHex32(ticket)) return {kRejected, "ticket not issued here"};
    const std::optional<TicketRow> issued = tickets.lookup(ticket);
    if (!issued) return {kRejected, "ticket not issued here"};
    if (static_cast<long long>(issued->seed) != *seed) return {kRejected, "seed is not the ticket's"};
    // A game cannot be played faster than it lasts.
    const int64_t playedMs = static_cast<int64_t>(*seconds * 1000.0);
    if (issued->issuedMs > result.createdMs - playedMs)
        return {kRejected, "ticket younger than the game it started"};
    if (issued->issuedMs < result.createdMs - rules.maxTicketAgeMs) return {kRejected, "ticket too old"};
    if (!tickets.take(ticket)) return {kRejected, "ticket used by another result"};
    return {kVerified, ""};
}

} // namespace scores
