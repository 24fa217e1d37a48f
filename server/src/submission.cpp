#include "submission.h"

#include <array>
#include <charconv>

#include "online/score_code.h"

namespace scores {

namespace {

constexpr std::array<std::string_view, 7> kFields = {"type", "name", "score", "key", "p", "add", "z"};

bool printable(std::string_view s) {
    for (char c : s)
        if (c < ' ' || c > '~') return false;
    return true;
}

bool hexToken(std::string_view s) {
    if (s.size() != kTokenLength) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Digits only, no leading zero unless the whole number is 0, at most kMaxScore.
bool parseScore(std::string_view s, long long& out) {
    if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    std::from_chars(s.data(), s.data() + s.size(), out);
    return out <= kMaxScore;
}

Decoded refuse(std::string why) {
    Decoded d;
    d.refusal = std::move(why);
    return d;
}

} // namespace

Decoded DecodeSubmission(std::string_view symbols) {
    if (symbols.empty()) return refuse("no result");
    if (symbols.size() > kMaxSymbols) return refuse("result too long");
    for (char c : symbols)
        if (scorecode::symbolValue(c) < 0) return refuse("character outside the symbol table");
    // Five characters make eight symbols; the game pads every message to whole groups.
    if (symbols.size() % 8 != 0) return refuse("length does not decode to whole characters");
    std::optional<std::string> message = scorecode::decode(symbols);
    if (!message) return refuse("length does not decode to whole characters");

    std::array<std::optional<std::string>, kFields.size()> values;
    std::string_view rest = *message;
    for (;;) {
        size_t bar = rest.find('|');
        std::string_view part = rest.substr(0, bar);
        size_t eq = part.find('=');
        if (eq == std::string_view::npos) return refuse("field without '='");
        std::string_view key = part.substr(0, eq);
        size_t index = 0;
        while (index < kFields.size() && kFields[index] != key)
            ++index;
        if (index == kFields.size()) return refuse("unknown field");
        if (values[index]) return refuse("field given twice");
        values[index] = std::string(part.substr(eq + 1));
        if (bar == std::string_view::npos) {
            if (key != "z") return refuse("the message does not end with z");
            break;
        }
        rest = rest.substr(bar + 1);
    }
    for (const auto& v : values)
        if (!v) return refuse("field missing");
    const std::string& filler = *values[6];
    if (filler.size() >= 5 || filler.find_first_not_of('0') != std::string::npos)
        return refuse("bad padding");

    Decoded d;
    Submission& s = d.submission;
    const std::string& type = *values[0];
    if (type.size() != 1 || type[0] < '0' || type[0] > '2') return refuse("type not 0..2");
    s.type = type[0] - '0';
    if (*values[3] != std::string(1, scorecode::kKeyLetter)) return refuse("wrong key letter");
    if (!hexToken(*values[4])) return refuse("malformed token");
    s.token = *values[4];
    s.name = *values[1];
    s.country = *values[5];
    if (s.name.size() > kMaxTextLength || !printable(s.name)) return refuse("bad name");
    if (s.country.size() > kMaxTextLength || !printable(s.country)) return refuse("bad country");
    if (!parseScore(*values[2], s.score)) return refuse("score not 0..100000000");
    d.ok = true;
    return d;
}

std::vector<QueryParam> ParseQuery(std::string_view query) {
    std::vector<QueryParam> params;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view part = query.substr(0, amp);
        if (!part.empty()) {
            QueryParam p;
            size_t eq = part.find('=');
            p.key = std::string(part.substr(0, eq));
            if (eq != std::string_view::npos) {
                p.value = std::string(part.substr(eq + 1));
                p.hasValue = true;
            }
            params.push_back(std::move(p));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return params;
}

} // namespace scores
