// The server's reading of a result: every refusal case, and what a sound result gives.
#include <gtest/gtest.h>

#include "online/score_code.h"
#include "submission.h"

namespace {

using scores::DecodeSubmission;

// Has the shape the decoder asks of a token, 32 hexadecimal digits; one digit more or letters
// outside that range are refused below.
const std::string kToken = "0123456789abcdef0123456789abcdef";

// Pads and encodes any text as it stands. It goes round buildMessage so that the tests can send
// bodies with missing, doubled or unknown fields.
std::string message(const std::string& body) {
    return scorecode::encode(scorecode::padToFive(body));
}

std::string sound(const std::string& name = "Ann", const std::string& score = "120",
                  const std::string& type = "1", const std::string& country = "Mars") {
    // Ends right after "z=", because the filler that padToFive adds becomes the value of that last
    // field.
    return "type=" + type + "|name=" + name + "|score=" + score + "|key=" + scorecode::kKeyLetter +
           "|p=" + kToken + "|add=" + country + "|z=";
}

TEST(DecodeSubmission, ASoundResult) {
    // Built with the client's own functions, so this checks that the two sides agree on the
    // format, not just that the server accepts hand-written text.
    scorecode::Result r;
    r.difficulty = 2;
    r.name = "Zed Q";
    // This is the highest score accepted; the refusal table has the same number plus one.
    r.score = 100000000;
    r.token = kToken;
    r.country = "Titan";
    const auto d = DecodeSubmission(scorecode::encode(scorecode::buildMessage(r)));
    ASSERT_TRUE(d.ok) << d.refusal;
    EXPECT_EQ(d.submission.type, 2);
    EXPECT_EQ(d.submission.name, "Zed Q");
    EXPECT_EQ(d.submission.score, 100000000);
    EXPECT_EQ(d.submission.token, kToken);
    EXPECT_EQ(d.submission.country, "Titan");

    // The lowest type and score together with empty texts: all of these are allowed, unlike an
    // empty token or an empty score.
    const auto edges = DecodeSubmission(message(sound("", "0", "0", "")));
    ASSERT_TRUE(edges.ok) << "empty name and country, score 0: " << edges.refusal;
    // The filler is whatever follows the last "z=", so a message that begins with z has no place
    // for it and is refused although all its fields are there.
    EXPECT_TRUE(DecodeSubmission(message("z=|add=M|p=" + kToken + "|key=V|score=5|name=N|type=0")).ok ==
                false)
        << "z must come last";
    EXPECT_TRUE(DecodeSubmission(message("add=M|p=" + kToken + "|key=V|score=5|name=N|type=0|z=")).ok)
        << "other fields in any order";
}

TEST(DecodeSubmission, EveryRefusal) {
    // The key letter is a single character; as a string it can be joined to the texts below.
    const std::string k(1, scorecode::kKeyLetter);
    // The body has 78 characters, so padding adds two zeros to make 80. The filler rows start from
    // the same body: one more zero without padding gives 79, which is no multiple of five; five
    // more give 83, padded to 85 with seven zeros where at most four can be needed; a "1" gives a
    // filler of "10".
    const std::string good = message(sound());
    // Rows that change a value go through sound(). Rows that drop, repeat or add a field spell the
    // message out, because sound() always writes the same fields in the same order.
    struct Case {
        std::string symbols;
        const char* why;
    } cases[] = {
        {"", "nothing"},
        {std::string(264, 'Q'), "too long"},
        {good.substr(0, good.size() - 1) + "0", "a character outside the table"},
        {good.substr(0, good.size() - 1) + "q", "lower case"},
        {good + "%", "escaped text"},
        {good.substr(0, good.size() - 3), "not whole characters"},
        {scorecode::encode(sound() + "0"), "a message not padded to five"},
        {message(sound() + "00000"), "more filler than padding needs"},
        {message(sound() + "1"), "filler other than 0"},
        {message("type=1|name=Ann|score=1|key=" + k + "|add=X|z="), "p missing"},
        {message("type=1|name=Ann|score=1|key=" + k + "|p=" + kToken + "|p=" + kToken + "|add=X|z="),
         "p twice"},
        {message("type=1|name=Ann|score=1|key=" + k + "|p=" + kToken + "|add=X|extra=1|z="),
         "an unknown field"},
        {message("type=1|name=Ann|score=1|key=" + k + "|p=" + kToken + "|add=X|noequals|z="),
         "a field without ="},
        {message("type=1|name=Ann|score=1|key=" + k + "|p=" + kToken + "|add=X"), "z missing"},
        {message(sound("Ann", "120", "3")), "type 3"},
        {message(sound("Ann", "120", "-1")), "type -1"},
        {message(sound("Ann", "120", "01")), "type 01"},
        {message(sound("Ann", "120", "")), "type empty"},
        {message("type=1|name=Ann|score=1|key=Q|p=" + kToken + "|add=X|z="), "wrong key"},
        {message("type=1|name=Ann|score=1|key=" + k + k + "|p=" + kToken + "|add=X|z="),
         "key of two letters"},
        {message("type=1|name=Ann|score=1|key=" + k + "|p=|add=X|z="), "empty token"},
        {message("type=1|name=Ann|score=1|key=" + k + "|p=" + kToken + "0|add=X|z="), "long token"},
        {message("type=1|name=Ann|score=1|key=" + k + "|p=" + std::string(32, 'G') + "|add=X|z="), "not hex"},
        {message(sound("ElevenChars")), "name of 11"},
        {message(sound("Tab\there")), "control character in the name"},
        {message(sound("Caf\xe9")), "a byte above 126 in the name"},
        {message(sound("Ann", "120", "1", "ElevenChars")), "country of 11"},
        {message(sound("Ann", "100000001")), "score above 100,000,000"},
        {message(sound("Ann", "-5")), "negative score"},
        {message(sound("Ann", "+5")), "signed score"},
        {message(sound("Ann", "007")), "leading zeros"},
        {message(sound("Ann", "")), "empty score"},
        {message(sound("Ann", "12x")), "score with a letter"},
        {message(sound("Ann", "9999999999999999999999")), "huge score"},
    };
    for (const Case& c : cases) {
        const auto d = DecodeSubmission(c.symbols);
        // The expected reason is printed when a row fails but is not compared with the decoder's
        // own wording.
        EXPECT_FALSE(d.ok) << c.why;
        // A refusal must come with a text, since the service passes it on and counts by it.
        EXPECT_FALSE(d.refusal.empty()) << c.why;
    }
}

TEST(ParseQuery, KeysWithAndWithoutValues) {
    // The empty piece between the two ampersands is skipped, which leaves four entries. The value
    // of x is split at its first equals sign, so the second stays in the value.
    const auto p = scores::ParseQuery("version&prg=NovaVanguard&&x=a=b&show");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].key, "version");
    // A bare key is told apart from a key with an empty value; "version", "hs" and "show" are used
    // in this bare form to pick the request.
    EXPECT_FALSE(p[0].hasValue);
    EXPECT_EQ(p[1].value, "NovaVanguard");
    EXPECT_EQ(p[2].key, "x");
    EXPECT_EQ(p[2].value, "a=b");
    EXPECT_EQ(p[3].key, "show");
    EXPECT_TRUE(scores::ParseQuery("").empty());
}

} // namespace
