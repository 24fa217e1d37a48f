// Trusted proxies and the client behind them; the network an address belongs to.
#include <gtest/gtest.h>

#include "addresses.h"

namespace {

TEST(Addresses, OnlyATrustedProxyNamesTheClient) {
    scores::AddressSet trusted;
    ASSERT_TRUE(trusted.Parse("127.0.0.1, 10.1.0.0/16 ::1"));
    struct Case {
        const char* peer;
        const char* forwarded; // null: no header
        const char* client;
    };
    const Case cases[] = {
        {"127.0.0.1", "203.0.113.9", "203.0.113.9"},
        {"127.0.0.1", nullptr, "127.0.0.1"},
        {"198.51.100.4", "203.0.113.9", "198.51.100.4"}, // not a proxy of ours: the header is the client's
        {"10.1.2.3", "203.0.113.9", "203.0.113.9"},
        {"10.2.0.1", "203.0.113.9", "10.2.0.1"},
        // The nearest entry that is not a proxy of ours; what the client wrote before it is not believed.
        {"127.0.0.1", "1.1.1.1, 203.0.113.9, 10.1.0.5", "203.0.113.9"},
        {"127.0.0.1", "  203.0.113.9  ", "203.0.113.9"},
        {"127.0.0.1", "garbage", "127.0.0.1"},
        {"127.0.0.1", "", "127.0.0.1"},
        {"127.0.0.1", "1.1.1.1, garbage", "127.0.0.1"},
        {"::1", "2001:db8::7", "2001:db8::7"},
        {"127.0.0.1", "10.1.0.1, 10.1.0.2", "10.1.0.1"}, // proxies all the way: the farthest
    };
    for (const Case& c : cases)
        EXPECT_EQ(scores::ClientAddress(c.peer, c.forwarded, trusted), c.client)
            << c.peer << " " << (c.forwarded ? c.forwarded : "(none)");
    EXPECT_EQ(scores::ClientAddress("127.0.0.1", "203.0.113.9", scores::AddressSet()), "127.0.0.1")
        << "no trusted proxy: no header is believed";
}

TEST(Addresses, SetsRefuseMistakes) {
    scores::AddressSet set;
    for (const char* bad : {"127.0.0.1/33", "localhost", "10.0.0.0/", "::1/129", "1.2.3.4,x"})
        EXPECT_FALSE(set.Parse(bad)) << bad;
    ASSERT_TRUE(set.Parse("0.0.0.0/0"));
    EXPECT_TRUE(set.Contains("192.0.2.1"));
    EXPECT_FALSE(set.Contains("::1")) << "an IPv4 prefix holds no IPv6 address";
}

TEST(Addresses, NetworksAreSlash24AndSlash64) {
    EXPECT_EQ(scores::NetworkOf("192.0.2.77"), "192.0.2.0/24");
    EXPECT_EQ(scores::NetworkOf("2001:db8:1:2:aaaa:bbbb:cccc:dddd"), "2001:db8:1:2::/64");
    EXPECT_EQ(scores::NetworkOf("?"), "?");
}

} // namespace
