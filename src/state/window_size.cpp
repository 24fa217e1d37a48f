#include "state/window_size.h"

#include <algorithm>

platform::Point ResolutionSize(uint8_t resolution) {
    constexpr platform::Point kSizes[3] = {{640, 480}, {800, 600}, {1024, 768}};
    // Numbers above 2 fall back to 800x600.
    return kSizes[resolution <= 2 ? resolution : 1];
}

int WindowScale(platform::Point picture, platform::Point desktop) {
    if (picture.x <= 0 || picture.y <= 0) return 1;
    // A tenth stays free: 640x480 on 1920x1080 gives min(1728/640, 972/480) = 2.
    const int across = desktop.x * 9 / 10 / picture.x;
    const int down = desktop.y * 9 / 10 / picture.y;
    return std::max(1, std::min(across, down));
}

platform::Point FitClientSize(platform::Point picture, platform::Point usable) {
    const int k = WindowScale(picture, usable);
    const platform::Point enlarged{picture.x * k, picture.y * k};
    const int roomX = std::max(160, usable.x - platform::kFrameRoom.x),
              roomY = std::max(120, usable.y - platform::kFrameRoom.y);
    if (enlarged.x <= roomX && enlarged.y <= roomY) return enlarged;
    const double f = std::min(double(roomX) / picture.x, double(roomY) / picture.y);
    return {int(picture.x * f), int(picture.y * f)};
}

platform::Point WindowClientSize(uint8_t resolution) {
    const platform::Area usable = platform::usableArea();
    return FitClientSize(ResolutionSize(resolution), {usable.w, usable.h});
}
