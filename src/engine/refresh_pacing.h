// Holding the frame loop to the display's refresh where vertical sync goes unhonoured.
#pragma once

namespace eng {

// With vertical sync asked for, a frame loop faster than the display is held to its refresh by the
// swap; where the swap returns without waiting (a virtual X server, a software rasteriser, some
// compositors) the loop would draw as many frames as it can and burn every core, in the menus and while
// paused too. The loop's own work (the time between passes, waits in the swap included) tells the two
// apart: a swap that waits makes it as long as the refresh period.
class RefreshPacing {
public:
    // The period to keep between passes, given the one asked for (basePeriod), the display's refresh
    // period while vertical sync is on (0: off) and the work of the pass just ended, in seconds.
    double period(double basePeriod, double refreshPeriod, double work);

private:
    double work_ = -1; // a running average; below 0 until a pass has been seen
};

} // namespace eng
