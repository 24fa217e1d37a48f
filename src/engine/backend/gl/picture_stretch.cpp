#include "picture_stretch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::gl {

namespace {

inline uint8_t blend(unsigned a, unsigned b, unsigned right) {
    return uint8_t((a * (256 - right) + b * right + 128) >> 8);
}

// out = the blend of rows a and b, `right` 256ths of b.
void blendRows(const uint8_t* a, const uint8_t* b, unsigned right, uint8_t* out, size_t bytes) {
    if (right == 0 || right == 256) {
        std::memcpy(out, right == 0 ? a : b, bytes);
        return;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i wa = _mm_set1_epi16(int16_t(256 - right)), wb = _mm_set1_epi16(int16_t(right));
    for (; i + 16 <= bytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // At most 255 * 256 + 128: the sums fit 16 unsigned bits.
        const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                                       _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb)),
                                         half);
        const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                                       _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb)),
                                         half);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
#endif
    for (; i < bytes; ++i)
        out[i] = blend(a[i], b[i], right);
}

} // namespace

std::vector<PictureStretch::Tap> PictureStretch::taps(int from, int to) {
    std::vector<Tap> taps(size_t(std::max(0, to)));
    const int64_t denominator = 2 * int64_t(to);
    for (int i = 0; i < to; ++i) {
        // The centre of pixel i, (i + 0.5) * from / to - 0.5, is numerator / denominator.
        const int64_t numerator = (2 * int64_t(i) + 1) * from - to;
        int64_t first = 0, right = 0;
        if (numerator > 0) {
            first = numerator / denominator;
            right = ((numerator % denominator) * 512 + denominator) / (2 * denominator);
            if (right == 256) ++first, right = 0;
        }
        if (first >= from - 1) first = from - 1, right = 0;
        // The last pixel is read as the second of a pair, so that two neighbours can always be read.
        if (first == from - 1 && from >= 2) first = from - 2, right = 256;
        taps[size_t(i)] = {int(first), uint16_t(right)};
    }
    return taps;
}

void PictureStretch::prepare(int fromWidth, int fromHeight, int toWidth, int toHeight) {
    acrossRow_[0] = acrossRow_[1] = -1; // the source's pixels are new whatever their size
    if (fromWidth == fromWidth_ && fromHeight == fromHeight_ && toWidth == toWidth_ && toHeight == toHeight_)
        return;
    fromWidth_ = fromWidth;
    fromHeight_ = fromHeight;
    toWidth_ = toWidth;
    toHeight_ = toHeight;
    columns_ = taps(fromWidth, toWidth);
    rows_ = taps(fromHeight, toHeight);
    weights_.resize(size_t(toWidth) * 8);
    for (size_t x = 0; x < columns_.size(); ++x)
        for (size_t c = 0; c < 4; ++c) {
            weights_[x * 8 + c] = uint16_t(256 - columns_[x].right);
            weights_[x * 8 + 4 + c] = columns_[x].right;
        }
    for (std::vector<uint8_t>& row : across_)
        row.assign(size_t(toWidth) * 4, 0);
}

void PictureStretch::stretchRow(const uint8_t* from, int fromWidth, uint8_t* to) const {
    int x = 0;
#if defined(__SSE2__)
    if (fromWidth >= 2) {
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
        // Each destination pixel: its two source pixels widened to 16 bits and weighed in one multiply,
        // the pair's two halves then added; four pixels a store.
        const auto weighed = [&](int at) {
            const __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(
                                                       from + 4 * size_t(columns_[size_t(at)].first))),
                                                   zero);
            return _mm_mullo_epi16(
                pair, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&weights_[size_t(at) * 8])));
        };
        for (; x + 4 <= toWidth_; x += 4) {
            const __m128i s0 = weighed(x), s1 = weighed(x + 1), s2 = weighed(x + 2), s3 = weighed(x + 3);
            const __m128i a =
                _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1)), half);
            const __m128i b =
                _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi64(s2, s3), _mm_unpackhi_epi64(s2, s3)), half);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * size_t(x)),
                             _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
        }
    }
#endif
    for (; x < toWidth_; ++x) {
        const Tap tap = columns_[size_t(x)];
        const uint8_t* a = from + 4 * size_t(tap.first);
        const uint8_t* b = fromWidth >= 2 ? a + 4 : a;
        for (size_t c = 0; c < 4; ++c)
            to[4 * size_t(x) + c] = blend(a[c], b[c], tap.right);
    }
}

void PictureStretch::stretch(const uint8_t* from, int fromWidth, int fromHeight, size_t fromPitch,
                             uint8_t* to, int toWidth, int toHeight, size_t toPitch, int firstRow,
                             int endRow) {
    if (fromWidth <= 0 || fromHeight <= 0 || toWidth <= 0 || toHeight <= 0) return;
    prepare(fromWidth, fromHeight, toWidth, toHeight);
    // The source row stretched across, from one of the two kept rows when it is there already. Rows are
    // asked for in order, so the one to replace is the one not asked for now.
    const auto across = [&](int row, int keep) -> const uint8_t* {
        for (int k = 0; k < 2; ++k)
            if (acrossRow_[k] == row) return across_[k].data();
        const int slot = acrossRow_[0] == keep ? 1 : 0;
        stretchRow(from + size_t(row) * fromPitch, fromWidth, across_[slot].data());
        acrossRow_[slot] = row;
        return across_[slot].data();
    };
    const size_t bytes = size_t(toWidth) * 4;
    for (int y = 0; y < toHeight; ++y) {
        const Tap tap = rows_[size_t(y)];
        const int second = std::min(tap.first + 1, fromHeight - 1);
        if (second < firstRow || tap.first >= endRow) continue;
        const uint8_t* a = across(tap.first, second);
        const uint8_t* b = second == tap.first ? a : across(second, tap.first);
        blendRows(a, b, tap.right, to + size_t(y) * toPitch, bytes);
    }
}

} // namespace eng::gl
