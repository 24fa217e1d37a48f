// The online addresses: the settings file over the defaults, and what counts as an address.
#include <gtest/gtest.h>

#include "online/online_settings.h"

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
