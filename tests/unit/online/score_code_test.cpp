// The result's packing as the game does it: reading the token out of the version reply, the message with
// its padding, and the 32-symbol encoding (which the server decodes with the same header).
#include <gtest/gtest.h>

#include "online/score_code.h"

namespace {

using namespace scorecode;

TEST(VersionReply, TokenIsTheFifthFieldOrEmpty) {
    struct Case {
        const char* reply;
        const char* token;
    } cases[] = {
        {"OK|NovaVanguard|1|scores|abc123|", "abc123"},
        {"OK|a|b|c|tok", ""},     // four "|": the fifth pass finds none
        {"OK", ""},               // no "|" at all
        {"OK||||x|", "x"},        // empty fields count
        {"OK|a|b|c|d|e|f|", "d"}, // only five passes
        {"", ""},
        {"OKtoken", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionToken(c.reply), c.token) << c.reply;
    const auto f = versionFields("OK|a||c|p|");
    EXPECT_EQ(f[0], "OK");
    EXPECT_EQ(f[2], "");
    EXPECT_EQ(f[3], "c");
}

TEST(ResultMessage, FieldsInOrderPaddedToFive) {
    Result r;
    r.difficulty = 2;
    r.name = "Ann";
    r.score = 120;
    r.country = "";
    const std::string m = buildMessage(r);
    // 42 characters before padding: three "0" make 45, which encode to 72 symbols.
    EXPECT_EQ(m, std::string("type=2|name=Ann|score=120|key=") + kKeyLetter + "|p=|add=|z=000");
    ASSERT_EQ(m.size(), 45u);
    EXPECT_EQ(encode(m).size(), 72u);

    r.name = "LongerThanTen";
    r.country = "Elsewhere123";
    r.token = "t0k";
    const std::string cut = buildMessage(r);
    EXPECT_NE(cut.find("|name=LongerThan|"), std::string::npos);
    EXPECT_NE(cut.find("|add=Elsewhere1|"), std::string::npos);
    EXPECT_EQ(cut.size() % 5, 0u);
}

TEST(Encoding, BitsMostSignificantFirstFiveToASymbol) {
    EXPECT_EQ(encode(std::string(5, '\0')), std::string(8, kSymbols[0]));
    EXPECT_EQ(encode(std::string(5, '\xff')), std::string(8, kSymbols[31]));
    // 'A' = 01000001: two fill bits on the left make 00010 00001.
    EXPECT_EQ(encode("A"), (std::string{kSymbols[2], kSymbols[1]}));
    for (char c : encode("type=0|name=Zed|score=99|key=V|p=|add=|z=00"))
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '1' && c <= '9')) << c;
}

TEST(Encoding, DecodeIsTheExactInverse) {
    for (std::string s : {"", "A", "ab", "type=0|", "\x01\x80\xfe\x7f\x00", "Hello, world|z=0"}) {
        const auto back = decode(encode(s));
        ASSERT_TRUE(back.has_value()) << s;
        EXPECT_EQ(*back, s);
    }
    EXPECT_FALSE(decode("0QQQQQQQ")) << "0 is not a symbol";
    EXPECT_FALSE(decode("qQQQQQQQ")) << "lower case is not a symbol";
    EXPECT_FALSE(decode((std::string{kSymbols[31], kSymbols[0]}))) << "a fill bit set";
    EXPECT_FALSE(decode(std::string{kSymbols[0]})) << "five bits make no character";
}

} // namespace
