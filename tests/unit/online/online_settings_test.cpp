// The online addresses: the settings file over the defaults, and what counts as an address.
#include <gtest/gtest.h>

#include "online/online_settings.h"
#include "online/seed_ticket.h"

namespace {

TEST(OnlineSettings, FileOverDefaults) {
    const OnlineSettings defaults;
    EXPECT_EQ(defaults.scoreServer, "http://127.0.0.1:8642");

    // Spaces around key and value, the carriage return and the closing slash are dropped; comments
    // and unknown keys are skipped.
    OnlineSettings s = ParseOnlineSettings("# comment\n site = https://games.example.net/ \r\n"
                                           "score_server=http://10.1.2.3:9000\nunknown=http://x.org\n");
    EXPECT_EQ(s.site, "https://games.example.net");
    EXPECT_EQ(s.scoreServer, "http://10.1.2.3:9000");

    // Each parse starts from the defaults, so a refused value gives the default address and not
    // the one read before.
    s = ParseOnlineSettings("score_server=ftp://host\nsite=javascript:alert(1)\n");
    EXPECT_EQ(s.scoreServer, defaults.scoreServer) << "only http and https are taken";
    EXPECT_EQ(s.site, defaults.site);
}

TEST(OnlineSettings, OnlineSwitch) {
    EXPECT_TRUE(OnlineSettings{}.online);
    EXPECT_FALSE(ParseOnlineSettings("online = off\n").online);
    EXPECT_TRUE(ParseOnlineSettings("online=off\nonline=on\n").online);
    EXPECT_TRUE(ParseOnlineSettings("online=maybe\n").online);
}

// The server's seed answer is taken only whole and in range: anything else leaves the game its own seed.
TEST(SeedTicket, AnswerReadStrictly) {
    const std::string ticket = "00ff10203040506070808090a0b0c0de";
    auto t = ParseSeedAnswer("OK|seed|2147483646|" + ticket + "|");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->seed, 2147483646u);
    EXPECT_EQ(t->ticket[0], 0x00);
    EXPECT_EQ(t->ticket[1], 0xff);
    EXPECT_EQ(t->ticket[15], 0xde);
    EXPECT_EQ(t->hex(), ticket);
    for (const std::string& bad :
         {"OK|seed|2147483647|" + ticket + "|", "OK|seed||" + ticket + "|", "OK|seed|12|" + ticket,
          "OK|seed|12|" + ticket + "0|", "OK|seed|1x|" + ticket + "|",
          "OK|seed|12|" + ticket.substr(0, 31) + "G|", "OK|seed|99999999999|" + ticket + "|",
          std::string("ERROR|too many seed requests|"), std::string("OK|NovaVanguard|1|scores|x|")})
        EXPECT_FALSE(ParseSeedAnswer(bad)) << bad;
}

TEST(OnlineSettings, AddressRules) {
    struct Case {
        const char* text;
        const char* clean;
    } cases[] = {
        {"http://127.0.0.1:9000", "http://127.0.0.1:9000"},
        {"https://host.example/path//", "https://host.example/path"},
        {"http://", ""},
        {"http:///", ""},
        {"http://a b", ""},
        {"http://host\x01", ""},
        {"host:9000", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanAddress(c.text), c.clean) << c.text;
}

} // namespace
