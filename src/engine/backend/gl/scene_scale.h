// Whether the 3D scene is drawn at half scale (the HUD and prints stay at full size), for machines whose
// pictures take longer than the display's refresh allows. Plain arithmetic, no OpenGL, so it can be
// checked without a context.
#pragma once

#include <cstdint>

namespace eng::gl {

enum class SceneDetail : uint8_t {
    Auto, // half scale once the scene's pictures keep missing the refresh
    Full, // always full scale (NV_SCENE_DETAIL=full)
    Half, // always half scale (NV_SCENE_DETAIL=half)
};

// NV_SCENE_DETAIL's value ("full", "half", anything else or nothing: automatic).
SceneDetail sceneDetailFrom(const char* value);

// The decision, from the time of each picture that drew a 3D scene. It is taken over windows of
// kWindow such pictures: the scene goes to half scale when a whole window's pictures took on average more
// than the refresh period, and back to full scale only when a window at half scale averaged under
// kRaiseShare of it. After kMostChanges changes the scale stays as it is: a machine on the edge keeps one
// scale rather than switching to and fro.
class SceneScale {
public:
    static constexpr int kWindow = 180;        // three seconds at 60 Hz
    static constexpr double kRaiseShare = 0.5; // half scale saves about a third: room to spare
    static constexpr int kMostChanges = 3;     // down, up, and down again at most

    explicit SceneScale(SceneDetail detail = SceneDetail::Auto) : detail_(detail) {}

    // One picture that drew a 3D scene took `seconds`; `period` is the display's refresh period (0 when
    // unknown: then nothing changes).
    void picture(double seconds, double period);
    bool half() const { return detail_ == SceneDetail::Half || (detail_ == SceneDetail::Auto && half_); }
    int changes() const { return changes_; }

private:
    SceneDetail detail_;
    bool half_ = false;
    int changes_ = 0;
    int count_ = 0;
    double sum_ = 0;
};

} // namespace eng::gl
