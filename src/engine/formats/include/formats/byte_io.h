// Little-endian reading and writing for our binary formats. The reader never reads past its end: once a
// read would overrun, it fails and every later read fails too.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace eng {

// Reads from memory it does not own, so the data must outlive the reader. pos_ never exceeds
// size_, which is why bounds are tested as n > size_ - pos_: that cannot wrap, while pos_ + n
// could. Callers may read several fields and test ok() once.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool ok() const { return ok_; }
    // Reports 0 after a failure, so a size compared with it is refused too.
    size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
    size_t position() const { return pos_; }
    // Does not advance or check anything; compare the wanted size with remaining() before reading
    // through it.
    const uint8_t* cursor() const { return data_ + pos_; }

    bool skip(size_t n) {
        if (!ok_ || n > size_ - pos_) return ok_ = false;
        pos_ += n;
        return true;
    }
    bool bytes(void* out, size_t n) {
        if (!ok_ || n > size_ - pos_) return ok_ = false;
        if (n) std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    // A mismatch fails the reader for good, so it cannot be used to try one magic after another.
    bool expect(const char* magic) {
        const size_t n = std::strlen(magic);
        if (!ok_ || n > size_ - pos_ || std::memcmp(data_ + pos_, magic, n) != 0) return ok_ = false;
        pos_ += n;
        return true;
    }
    uint8_t u8() { return static_cast<uint8_t>(unsignedLE(1)); }
    uint16_t u16() { return static_cast<uint16_t>(unsignedLE(2)); }
    uint32_t u32() { return static_cast<uint32_t>(unsignedLE(4)); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    float f32() {
        // The bits are copied, not cast through a pointer, which would break the aliasing rules.
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double f64() {
        const uint64_t bits = unsignedLE(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

private:
    // Returns 0 on an overrun, which looks like a real value until ok() is checked. The lowest
    // byte comes first: 01 02 reads as 0x0201, 513.
    uint64_t unsignedLE(size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= uint64_t(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Builds a growing buffer whose integers and floats mirror ByteReader's layout.
class ByteWriter {
public:
    void raw(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + n);
    }
    // The terminator is not written, which matches what expect() compares.
    void text(const char* s) { raw(s, std::strlen(s)); }
    void u16(uint16_t v) { unsignedLE(v, 2); }
    void u32(uint32_t v) { unsignedLE(v, 4); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        u32(bits);
    }
    // Moves the buffer out, so call it last.
    std::vector<uint8_t> take() { return std::move(out_); }

private:
    void unsignedLE(uint64_t v, size_t n) {
        for (size_t i = 0; i < n; ++i)
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> out_;
};

// Accepts null, so decoders can report without testing whether the caller wants the message.
inline void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

} // namespace eng
