#include "refresh_pacing.h"

#include <algorithm>

namespace eng {

namespace {

// The pass's work is averaged over about ten passes; below this share of the refresh period the swap
// does not wait for the display.
constexpr double kWorkAveraging = 0.1;
constexpr double kUnwaitedShare = 0.8;

} // namespace

double RefreshPacing::period(double basePeriod, double refreshPeriod, double work) {
    if (!(refreshPeriod > 0)) {
        work_ = -1;
        return basePeriod;
    }
    work_ = work_ < 0 ? work : work_ + (work - work_) * kWorkAveraging;
    // A waiting swap keeps the average near the refresh period; one that does not, well below it.
    return work_ < kUnwaitedShare * refreshPeriod ? std::max(basePeriod, refreshPeriod) : basePeriod;
}

} // namespace eng
