// The picture stretched to the screen on the CPU, bilinear: what full screen costs with a software
// rasteriser, whose own scaling costs several times more. Separable and in fixed point: each source row
// is stretched across once, into one of two rows kept aside, and every screen row is the blend of two of
// them, so that a source row is read once however many screen rows it feeds. Plain memory, no OpenGL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::gl {

// The weights are in 256ths: a destination pixel's centre maps to the source (x + 0.5) * from / to - 0.5,
// clamped to the first and last pixel, and blends the two source pixels around it.
class PictureStretch {
public:
    // Stretches a picture of 32-bit pixels (four 8-bit channels of any order, each blended alike) of
    // fromWidth x fromHeight, rows fromPitch bytes apart, to toWidth x toHeight at `to`, rows toPitch bytes
    // apart. Only the destination rows that read source rows in [firstRow, endRow) are written (all of them
    // by default): a picture whose other rows did not change need not be stretched again there.
    void stretch(const uint8_t* from, int fromWidth, int fromHeight, size_t fromPitch, uint8_t* to,
                 int toWidth, int toHeight, size_t toPitch, int firstRow = 0, int endRow = 1 << 30);

    struct Tap {
        int first;      // the left (or upper) source pixel
        uint16_t right; // the weight of the one after it, in 256ths (that of `first` is 256 - right)
    };
    // Where each of `to` destination pixels reads among `from` source pixels. The second pixel read is
    // always within the source (a last pixel is read as the one before it at full weight).
    static std::vector<Tap> taps(int from, int to);

private:
    void stretchRow(const uint8_t* from, int fromWidth, uint8_t* to) const;
    void prepare(int fromWidth, int fromHeight, int toWidth, int toHeight);

    int fromWidth_ = 0, fromHeight_ = 0, toWidth_ = 0, toHeight_ = 0;
    std::vector<Tap> columns_, rows_;
    std::vector<uint16_t> weights_;  // per destination column: 256 - right four times, then right four times
    std::vector<uint8_t> across_[2]; // two source rows stretched across
    int acrossRow_[2] = {-1, -1};
};

} // namespace eng::gl
