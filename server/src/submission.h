// A result as the game sends it: the "inf" symbols of a result request, decoded and checked field by field.
// Nothing here touches storage: whether the token was issued and is unused is the store's to say.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scores {

struct Submission {
    int type = 0; // difficulty 0..2
    std::string name;
    long long score = 0;
    std::string token;
    std::string country;
};

inline constexpr size_t kMaxSymbols = 256;   // far above the longest sound result (160 symbols)
inline constexpr size_t kMaxTextLength = 10; // name and country
inline constexpr long long kMaxScore = 100000000;
inline constexpr size_t kTokenLength = 32; // lower-case hex

struct Decoded {
    bool ok = false;
    Submission submission;
    std::string refusal; // why not, for the log
};

// Decodes and checks: only alphabet symbols, whole characters, the game's padding, every field once with
// "z" last, type 0..2, the key letter, a token of the issued form, name and country of at most 10 printable
// characters, a score 0..100,000,000 written as the game writes it.
Decoded DecodeSubmission(std::string_view symbols);

// A query string ("a&b=c") split at "&" and the first "=" of each part; no percent-decoding (nothing the
// game sends needs it).
struct QueryParam {
    std::string key, value;
    bool hasValue = false;
};
std::vector<QueryParam> ParseQuery(std::string_view query);

} // namespace scores
