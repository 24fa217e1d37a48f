// Any text as the score server's "inf" parameter: decoding never fails unsafely, and what it accepts is a
// result the game could have sent (it encodes back to the same symbols).
#include <cstdlib>
#include <string>

#include "online/score_code.h"
#include "submission.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string symbols(reinterpret_cast<const char*>(data), size);
    const scores::Decoded d = scores::DecodeSubmission(symbols);
    if (const auto plain = scorecode::decode(symbols); plain && scorecode::encode(*plain) != symbols)
        std::abort();
    if (!d.ok) return 0;
    const scores::Submission& s = d.submission;
    if (s.type < 0 || s.type > 2 || s.score < 0 || s.score > scores::kMaxScore) std::abort();
    if (s.name.size() > scores::kMaxTextLength || s.country.size() > scores::kMaxTextLength) std::abort();
    if (s.token.size() != scores::kTokenLength) std::abort();
    return 0;
}
