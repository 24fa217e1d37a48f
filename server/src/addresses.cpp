#include "addresses.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

namespace scores {

namespace {

// The address as 16 bytes (IPv4 in the first four); false when it is none.
bool parseAddress(const std::string& text, std::array<uint8_t, 16>& bytes, bool& v6) {
    bytes.fill(0);
    in_addr a4{};
    if (inet_pton(AF_INET, text.c_str(), &a4) == 1) {
        std::memcpy(bytes.data(), &a4, 4);
        v6 = false;
        return true;
    }
    in6_addr a6{};
    if (inet_pton(AF_INET6, text.c_str(), &a6) == 1) {
        std::memcpy(bytes.data(), &a6, 16);
        v6 = true;
        return true;
    }
    return false;
}

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

} // namespace

bool AddressSet::Parse(const std::string& text) {
    entries_.clear();
    std::string item;
    auto add = [&]() {
        if (item.empty()) return true;
        Entry e;
        const size_t slash = item.find('/');
        if (!parseAddress(item.substr(0, slash), e.bytes, e.v6)) return false;
        e.bits = e.v6 ? 128 : 32;
        if (slash != std::string::npos) {
            char* end = nullptr;
            const long bits = std::strtol(item.c_str() + slash + 1, &end, 10);
            if (*end != '\0' || end == item.c_str() + slash + 1 || bits < 0 || bits > e.bits) return false;
            e.bits = static_cast<int>(bits);
        }
        entries_.push_back(e);
        item.clear();
        return true;
    };
    for (char c : text + ",") {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!add()) {
                entries_.clear();
                return false;
            }
        } else {
            item += c;
        }
    }
    return true;
}

bool AddressSet::Contains(const std::string& address) const {
    std::array<uint8_t, 16> bytes{};
    bool v6 = false;
    if (!parseAddress(address, bytes, v6)) return false;
    for (const Entry& e : entries_) {
        if (e.v6 != v6) continue;
        bool match = true;
        for (int bit = 0; bit < e.bits && match; ++bit) {
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
            match = (bytes[static_cast<size_t>(bit / 8)] & mask) ==
                    (e.bytes[static_cast<size_t>(bit / 8)] & mask);
        }
        if (match) return true;
    }
    return false;
}

std::string ClientAddress(const std::string& peer, const char* forwardedFor, const AddressSet& trusted) {
    if (!forwardedFor || !trusted.Contains(peer)) return peer;
    const std::string list = forwardedFor;
    size_t end = list.size();
    std::string client = peer;
    for (;;) {
        const size_t comma = end == 0 ? std::string::npos : list.rfind(',', end - 1);
        const size_t begin = comma == std::string::npos ? 0 : comma + 1;
        const std::string hop = trim(list.substr(begin, end - begin));
        std::array<uint8_t, 16> bytes{};
        bool v6 = false;
        if (!parseAddress(hop, bytes, v6)) return client;
        client = hop;
        if (!trusted.Contains(hop) || comma == std::string::npos) return client;
        end = comma;
    }
}

std::string NetworkOf(const std::string& address) {
    std::array<uint8_t, 16> bytes{};
    bool v6 = false;
    if (!parseAddress(address, bytes, v6)) return address;
    char text[INET6_ADDRSTRLEN] = "";
    if (!v6) {
        bytes[3] = 0;
        inet_ntop(AF_INET, bytes.data(), text, sizeof text);
        return std::string(text) + "/24";
    }
    for (size_t i = 8; i < 16; ++i)
        bytes[i] = 0;
    inet_ntop(AF_INET6, bytes.data(), text, sizeof text);
    return std::string(text) + "/64";
}

} // namespace scores
