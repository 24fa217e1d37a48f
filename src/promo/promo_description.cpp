#include "promo/promo_description.h"

#include <charconv>

namespace {

// Reads lines with the file's rules: after the first fault, every value is 0 or empty.
class Reader {
public:
    Reader(std::istream& in, const std::function<bool(const std::string&)>& exists)
        : in_(in), exists_(exists) {}

    bool enabled = true;

    // A line of `count` integers.
    std::vector<int32_t> numbers(size_t count) {
        std::vector<int32_t> values(count, 0);
        std::string line;
        if (!nextLine(line) || line.empty()) {
            enabled = false;
            return values;
        }
        size_t at = 0;
        for (int32_t& v : values) {
            size_t space = line.find(' ', at);
            std::string_view token = std::string_view(line).substr(
                at, space == std::string::npos ? std::string::npos : space - at);
            if (!parseInt(token, v)) {
                v = 0;
                enabled = false;
            }
            at = space == std::string::npos ? line.size() : space + 1;
        }
        return values;
    }

    int32_t number() { return numbers(1)[0]; }

    // A rectangle within kMaxPromoCoordinate of the picture every way, so placing it and testing the pointer
    // against it never overflow.
    PromoRect rect() {
        std::vector<int32_t> v = numbers(4);
        for (int32_t x : v)
            if (x < -kMaxPromoCoordinate || x > kMaxPromoCoordinate) {
                enabled = false;
                return {};
            }
        return {v[0], v[1], v[2], v[3]};
    }

    std::string text() {
        std::string line;
        if (!nextLine(line)) {
            enabled = false;
            return {};
        }
        return line;
    }

    // A text line naming an existing file; empty when it names none (nothing else is ever loaded).
    std::string path() {
        std::string p = text();
        if (p.empty() || !exists_(p)) {
            enabled = false;
            return {};
        }
        return p;
    }

private:
    // The next line without its leading spaces and its line end; false when the file has ended or a fault
    // came before.
    // A line longer than kMaxPromoLineBytes, or one that takes the file beyond kMaxPromoFileBytes, is a
    // fault: the file is not read further.
    bool nextLine(std::string& line) {
        if (!enabled) return false;
        line.clear();
        int c = in_.get();
        if (c == std::char_traits<char>::eof()) return false;
        for (; c != std::char_traits<char>::eof() && c != '\n'; c = in_.get()) {
            if (line.size() >= kMaxPromoLineBytes) {
                enabled = false;
                return false;
            }
            line += static_cast<char>(c);
        }
        read_ += line.size() + 1;
        if (read_ > kMaxPromoFileBytes) {
            enabled = false;
            return false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                       : line.find_first_not_of(' '));
        return true;
    }

    // An optional sign and decimal digits, within 32 bits.
    static bool parseInt(std::string_view token, int32_t& out) {
        if (!token.empty() && token.front() == '+') token.remove_prefix(1);
        if (token.empty() || token == "-") return false;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
        return ec == std::errc() && end == token.data() + token.size();
    }

    std::istream& in_;
    const std::function<bool(const std::string&)>& exists_;
    size_t read_ = 0;
};

} // namespace

PromoDescription ReadPromoDescription(std::istream& in,
                                      const std::function<bool(const std::string&)>& exists) {
    Reader r(in, exists);
    PromoDescription d;
    d.buttonCount = r.number();
    if (d.buttonCount < 1 || d.buttonCount > kMaxPromoButtons) r.enabled = false; // no exit button, or absurd
    d.background = r.path();
    const int32_t count = r.enabled ? d.buttonCount : 0;
    for (int32_t i = 1; i <= count; ++i) {
        PromoButtonSpec b;
        if (i < count) {
            b.hoverRect = r.rect();
            b.normalRect = r.rect();
            b.normalImage = r.path();
            b.hoverImage = r.path();
            b.link = r.path();
            b.waitRect = b.normalRect;
            b.waitImage = b.normalImage;
        } else {
            b.hoverRect = r.rect();
            b.normalRect = r.rect();
            b.waitRect = r.rect();
            b.normalImage = r.path();
            b.hoverImage = r.path();
            b.waitImage = r.path();
            b.link = "exit";
        }
        d.buttons.push_back(std::move(b));
    }
    std::vector<int32_t> at = r.numbers(2);
    d.textX = at[0], d.textY = at[1];
    d.countdown = r.number();
    std::vector<int32_t> rgb = r.numbers(3);
    for (int32_t c : rgb)
        if (c < 0 || c > 255) r.enabled = false;
    d.red = static_cast<uint8_t>(rgb[0]), d.green = static_cast<uint8_t>(rgb[1]),
    d.blue = static_cast<uint8_t>(rgb[2]);
    d.fontSizeGiven = r.text() == "TRUE";
    if (d.fontSizeGiven) {
        d.fontSize = r.number();
    } else {
        for (const PromoButtonSpec& b : d.buttons)
            if (b.link == "exit") d.fontSize = static_cast<int32_t>(b.normalRect.height * 0.4);
    }
    d.enabled = r.enabled;
    return d;
}
