// What the game and the world high-score server agree on: the key letter every result carries, the
// 32-symbol alphabet the result travels in, and the packing both sides apply. Header-only, so the server
// program includes it without linking the game.
//
// A result message reads "type=D|name=N|score=S|key=K|p=P|add=C|z=" padded with "0" to a multiple of five
// characters. Its bytes are written out as bits (most significant first), and every five bits pick one
// symbol: five characters become eight symbols, letters and digits only, safe in a URL as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scorecode {

// The letter every result carries in its key field. It only tells a result of this game from noise: the
// one-time token from the version reply is what ties a result to a fresh exchange.
inline constexpr char kKeyLetter = 'V';

// 23 upper-case letters (no I, O, U) and the digits 1..9; a symbol's position is its five-bit value.
inline constexpr std::string_view kSymbols = "Q7WE3RTY9PAS5DFGH2JKLZ8XCV4BN6M1";
static_assert(kSymbols.size() == 32);

constexpr bool symbolsDistinct() {
    for (size_t i = 0; i < kSymbols.size(); ++i)
        for (size_t j = i + 1; j < kSymbols.size(); ++j)
            if (kSymbols[i] == kSymbols[j]) return false;
    return true;
}
static_assert(symbolsDistinct());

// The value 0..31 of a symbol, or -1 for a character outside the alphabet.
constexpr int symbolValue(char c) {
    for (size_t i = 0; i < kSymbols.size(); ++i)
        if (kSymbols[i] == c) return static_cast<int>(i);
    return -1;
}

// The five "|"-separated fields of a version reply, read the way the game reads them: each pass takes the
// text before the first "|" of the rest and continues after it; without a "|" the field is empty and the
// rest stays whole. The fifth field is the one-time token, empty when the reply has fewer than five "|".
inline std::array<std::string, 5> versionFields(std::string_view reply) {
    std::array<std::string, 5> fields;
    std::string_view rest = reply;
    for (auto& field : fields) {
        size_t bar = rest.find('|');
        if (bar == std::string_view::npos) continue; // field empty, rest unchanged
        field = std::string(rest.substr(0, bar));
        rest = rest.substr(bar + 1);
    }
    return fields;
}

inline std::string versionToken(std::string_view reply) {
    return versionFields(reply)[4];
}

// A finished game's result, as the message carries it.
struct Result {
    int difficulty = 0;  // 0..2
    std::string name;    // at most 10 characters
    long long score = 0; // the game's score
    std::string token;   // p from the version reply
    std::string country; // at most 10 characters
};

// Fills with "0" to a multiple of five characters.
inline std::string padToFive(std::string message) {
    while (message.size() % 5 != 0)
        message += '0';
    return message;
}

inline std::string buildMessage(const Result& r) {
    std::string m = "type=" + std::to_string(r.difficulty);
    m += "|name=" + r.name.substr(0, 10);
    m += "|score=" + std::to_string(r.score);
    m += "|key=";
    m += kKeyLetter;
    m += "|p=" + r.token;
    m += "|add=" + r.country.substr(0, 10);
    m += "|z=";
    return padToFive(std::move(m));
}

// Bits of every byte, most significant first, left-filled with zero bits to a multiple of five, then one
// symbol per five bits.
inline std::string encode(std::string_view message) {
    const size_t bits = message.size() * 8;
    const size_t fill = (5 - bits % 5) % 5;
    std::string out;
    out.reserve((bits + fill) / 5);
    auto bitAt = [&](size_t i) -> unsigned { // i counts over fill + message bits
        if (i < fill) return 0;
        i -= fill;
        return (static_cast<unsigned char>(message[i / 8]) >> (7 - i % 8)) & 1u;
    };
    for (size_t group = 0; group < (bits + fill) / 5; ++group) {
        unsigned v = 0;
        for (size_t b = 0; b < 5; ++b)
            v = (v << 1) | bitAt(group * 5 + b);
        out += kSymbols[v];
    }
    return out;
}

// The exact inverse of encode: nothing when a character is outside the alphabet, when the symbols do not
// make whole characters (more than four fill bits), or when a fill bit is set.
inline std::optional<std::string> decode(std::string_view symbols) {
    const size_t bits = symbols.size() * 5;
    const size_t chars = bits / 8;
    const size_t fill = bits - chars * 8;
    if (fill >= 5) return std::nullopt;
    std::string out(chars, '\0');
    size_t i = 0; // bit index over fill + message bits
    for (char c : symbols) {
        int v = symbolValue(c);
        if (v < 0) return std::nullopt;
        for (int b = 4; b >= 0; --b, ++i) {
            unsigned bit = (static_cast<unsigned>(v) >> b) & 1u;
            if (i < fill) {
                if (bit) return std::nullopt;
                continue;
            }
            size_t k = i - fill;
            out[k / 8] = static_cast<char>(static_cast<unsigned char>(out[k / 8]) | (bit << (7 - k % 8)));
        }
    }
    return out;
}

} // namespace scorecode
