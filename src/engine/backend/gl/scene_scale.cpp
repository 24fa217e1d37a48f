#include "scene_scale.h"

#include <cstring>

namespace eng::gl {

SceneDetail sceneDetailFrom(const char* value) {
    if (value && std::strcmp(value, "full") == 0) return SceneDetail::Full;
    if (value && std::strcmp(value, "half") == 0) return SceneDetail::Half;
    return SceneDetail::Auto;
}

void SceneScale::picture(double seconds, double period) {
    if (detail_ != SceneDetail::Auto || changes_ >= kMostChanges || period <= 0) return;
    sum_ += seconds;
    if (++count_ < kWindow) return;
    const double mean = sum_ / count_;
    count_ = 0;
    sum_ = 0;
    const bool change = half_ ? mean < period * kRaiseShare : mean > period;
    if (!change) return;
    half_ = !half_;
    ++changes_;
}

} // namespace eng::gl
