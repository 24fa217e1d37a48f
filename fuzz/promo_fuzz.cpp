// Any bytes as the promotional screen's description file: the reader never fails unsafely, never makes more
// buttons than its bound, and a file it accepts has its exit button last.
#include <cstdlib>
#include <sstream>
#include <string>

#include "promo/promo_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // Short names "exist", so the fuzzer can reach past the path checks.
    const PromoDescription d = ReadPromoDescription(in, [](const std::string& p) { return p.size() <= 3; });
    if (d.buttons.size() > static_cast<size_t>(kMaxPromoButtons)) std::abort();
    if (d.enabled && (d.buttons.empty() || d.buttons.back().link != "exit")) std::abort();
    return 0;
}
