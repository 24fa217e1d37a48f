// Client addresses: sets of addresses and prefixes (the trusted proxies), the client behind a trusted
// proxy, and the /24 (IPv4) or /64 (IPv6) network an address belongs to (for limits that one machine
// cannot escape by changing its address within its network).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scores {

class AddressSet {
public:
    // "127.0.0.1", "10.0.0.0/8", "::1", "2001:db8::/32", separated by commas or spaces; false on a mistake
    // (the set is left empty).
    bool Parse(const std::string& text);
    bool Contains(const std::string& address) const;
    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::array<uint8_t, 16> bytes{};
        int bits = 0;
        bool v6 = false;
    };
    std::vector<Entry> entries_;
};

// The client's address: the peer's own unless the peer is a trusted proxy; then, in the proxy's
// X-Forwarded-For (comma separated, nearest last), the nearest entry that is not itself a trusted proxy.
// An entry that is not an address, or a header that is missing, leaves the peer's address.
std::string ClientAddress(const std::string& peer, const char* forwardedFor, const AddressSet& trusted);

// "192.0.2.0/24" for 192.0.2.77, "2001:db8:1:2::/64" for any address in it; the address itself otherwise.
std::string NetworkOf(const std::string& address);

} // namespace scores
