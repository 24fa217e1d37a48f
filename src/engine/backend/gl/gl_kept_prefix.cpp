// The kept prefix of a picture. A question over the paused game draws the game's scene as it stood, but
// the pointer turns in front of it every picture, so the scene as a whole is never the last one's. The
// planned draws of two such pictures begin alike, though: the landscape, the sky and the models (the
// pointer, a solid mesh, drawn after the other solid meshes). The picture as it stands after that
// common run, colour and depth, is copied aside, and while the next pictures begin with the same run it
// is put back and only the draws after it are made. The result is the very picture drawn whole: every
// draw after the run sees the pixels and depths it would have seen, whatever it overlaps.
#include <epoxy/gl.h>

#include <algorithm>
#include <iterator>

#include "gl_render_device.h"

namespace eng {

namespace {

// At most this many solid meshes may change for the others to be drawn first: a still scene with a
// pointer, a highlight. Where more change the front-to-back order is kept, as nothing stands still.
constexpr size_t kMostChanging = 4;

template <typename T, size_t N> bool same(const T (&a)[N], const T (&b)[N]) {
    return std::equal(std::begin(a), std::end(a), std::begin(b));
}

template <typename T, size_t N> void copy(const T (&from)[N], T (&to)[N]) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

bool samePlan(const PlannedMesh& a, const PlannedMesh& b) {
    return a.count == b.count && a.range == b.range && a.texture == b.texture && a.sampler == b.sampler &&
           a.blend == b.blend && a.solid == b.solid && a.backdrop == b.backdrop && a.tie == b.tie &&
           a.clip[0] == b.clip[0] && a.clip[1] == b.clip[1] && a.opaque == b.opaque && a.part == b.part &&
           (a.cutDown < 0) == (b.cutDown < 0) && a.cutQuads == b.cutQuads;
}

// Whether a draw pays for keeping: putting colour and depth back costs more than a sky over the whole
// picture (0.7 ms a picture in the main menu), less than a landscape.
bool scenery(const PlanRecord::Step& step) {
    return step.item.part == gl::Part::Landscape;
}

} // namespace

// The solid meshes that differ from the last picture's go after the others of their run (a run of solid
// meshes gives one picture in any order): then the still part of the scene is one run at the start of
// the plan, however near the pointer is. Only while the camera and the light stand still and a few
// meshes change.
void GlRenderDevice::moveChangingLast(const RenderFrame& frame) {
    const RenderFrame& last = keptScene_;
    if (!same(frame.view.m, last.view.m) || !same(frame.projection.m, last.projection.m) ||
        !same(frame.lightDirection, last.lightDirection) || !same(frame.lightColor, last.lightColor))
        return;
    const auto changing = [&](const PlannedMesh& item) {
        return item.mesh >= last.meshes.size() ||
               !gl::sameMesh(frame.meshes[item.mesh], last.meshes[item.mesh]);
    };
    const auto solidChanging = [&](const PlannedMesh& item) { return item.solid && changing(item); };
    const auto moving = size_t(std::count_if(plan_.begin(), plan_.end(), solidChanging));
    if (moving == 0 || moving > kMostChanging) return;
    for (auto first = plan_.begin(); first != plan_.end();) {
        auto end = std::find_if_not(first, plan_.end(), [](const PlannedMesh& item) { return item.solid; });
        std::stable_partition(first, end, [&](const PlannedMesh& item) { return !changing(item); });
        first = end == plan_.end() ? end : end + 1;
    }
}

void GlRenderDevice::recordPlan(PlanRecord& record, const RenderFrame& frame, size_t steps) const {
    record.view = frame.view;
    record.projection = frame.projection;
    copy(frame.cameraPosition, record.camera);
    copy(frame.lightDirection, record.lightDirection);
    copy(frame.lightColor, record.lightColor);
    copy(frame.clearColor, record.clearColor);
    record.skyline = skyline_;
    record.picture = picture_;
    record.surfaceWidth = surfaceWidth_;
    record.surfaceHeight = surfaceHeight_;
    record.framebuffer = drawingInto_;
    record.otherWay = trial_.otherWay();
    record.steps.clear();
    record.corners.clear();
    for (size_t i = 0; i < steps && i < plan_.size(); ++i) {
        const PlannedMesh& item = plan_[i];
        record.steps.push_back({frame.meshes[item.mesh], item, record.corners.size()});
        if (item.cutDown >= 0) {
            const auto first = cutVertices_.begin() + std::ptrdiff_t(size_t(item.cutDown) * kVertexFloats);
            record.corners.insert(record.corners.end(), first,
                                  first + std::ptrdiff_t(size_t(item.cutQuads) * 4 * kVertexFloats));
        }
    }
}

// The same settings, and (unless `anyFramebuffer`) drawn into the same framebuffer.
bool GlRenderDevice::samePlanSetting(const PlanRecord& record, const RenderFrame& frame,
                                     bool anyFramebuffer) const {
    return same(frame.view.m, record.view.m) && same(frame.projection.m, record.projection.m) &&
           same(frame.cameraPosition, record.camera) && same(frame.lightDirection, record.lightDirection) &&
           same(frame.lightColor, record.lightColor) && same(frame.clearColor, record.clearColor) &&
           skyline_ == record.skyline && picture_ == record.picture && surfaceWidth_ == record.surfaceWidth &&
           surfaceHeight_ == record.surfaceHeight && (anyFramebuffer || drawingInto_ == record.framebuffer) &&
           trial_.otherWay() == record.otherWay;
}

// How many of this picture's planned draws, from the first, are the record's.
size_t GlRenderDevice::matchingSteps(const PlanRecord& record, const RenderFrame& frame,
                                     bool anyFramebuffer) const {
    if (!samePlanSetting(record, frame, anyFramebuffer)) return 0;
    size_t n = 0;
    for (; n < record.steps.size() && n < plan_.size(); ++n) {
        const PlanRecord::Step& step = record.steps[n];
        const PlannedMesh& item = plan_[n];
        if (!samePlan(item, step.item) || !gl::sameMesh(frame.meshes[item.mesh], step.mesh)) break;
        if (item.cutDown >= 0) {
            const auto first = cutVertices_.begin() + std::ptrdiff_t(size_t(item.cutDown) * kVertexFloats);
            const auto count = std::ptrdiff_t(size_t(item.cutQuads) * 4 * kVertexFloats);
            if (!std::equal(first, first + count, record.corners.begin() + std::ptrdiff_t(step.corners)))
                break;
        }
    }
    return n;
}

// Where this picture's mesh draws start: after the kept prefix when the plan begins with it (put back
// into the framebuffer), else at the first. copyAt is set to the draw before which the picture is to
// be copied (past the end: none).
size_t GlRenderDevice::startFromKeptPrefix(const RenderFrame& frame, size_t& copyAt) {
    copyAt = SIZE_MAX;
    if (!keepingPrefix_) return 0;
    size_t from = 0;
    // What the last picture began with, this one begins with too: worth keeping when it holds scenery.
    const size_t common = matchingSteps(lastPlan_, frame, true);
    const bool worth =
        std::any_of(lastPlan_.steps.begin(), lastPlan_.steps.begin() + std::ptrdiff_t(common), scenery);
    if (prefixCopied_ && matchingSteps(keptPrefix_, frame, false) == keptPrefix_.steps.size() &&
        restorePrefix()) {
        from = keptPrefix_.steps.size();
        // A longer common beginning (the first picture of a still scene had its pointer sorted among the
        // rest) is kept instead, once.
        if (worth && common > from) copyAt = common;
    } else if (worth) {
        copyAt = common;
    } else {
        releasePrefixCopy(); // two pictures' worth of memory, for a scene that is gone
    }
    recordPlan(lastPlan_, frame, plan_.size());
    // A window's own buffers take many times longer to copy to and from than the target's (3.4 ms a
    // picture at 800 x 600, against 0.2 ms): while a prefix is kept, pictures go through the target.
    prefixThroughTarget_ = copyAt != SIZE_MAX || from > 0;
    return from;
}

void GlRenderDevice::releasePrefixCopy() {
    prefixCopied_ = prefixThroughTarget_ = false;
    if (!prefixCopy_.framebuffer) return;
    deleteTarget(prefixCopy_);
}

// prefixCopy_ made for this surface, of the target's formats.
bool GlRenderDevice::makePrefixCopy() {
    const bool complete = sizeTarget(prefixCopy_, surfaceWidth_, surfaceHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawingInto_);
    return complete;
}

// The target as the first `steps` planned draws left it, colour and depth, into prefixCopy_: a plain
// copy between buffers of one format. A picture drawn straight into the window keeps none; the next
// goes through the target (startFromKeptPrefix).
bool GlRenderDevice::copyPrefix(const RenderFrame& frame, size_t steps) {
    prefixCopied_ = false;
    if (drawingInto_ != target_.framebuffer || drawingInto_ == 0) return false;
    if ((prefixCopy_.width != surfaceWidth_ || prefixCopy_.height != surfaceHeight_) && !makePrefixCopy())
        return false;
    glDisable(GL_SCISSOR_TEST); // the whole surface, bars and all
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawingInto_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, prefixCopy_.framebuffer);
    glBlitFramebuffer(0, 0, surfaceWidth_, surfaceHeight_, 0, 0, surfaceWidth_, surfaceHeight_,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, drawingInto_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(picture_.x, picture_.y, picture_.width, picture_.height);
    recordPlan(keptPrefix_, frame, steps);
    prefixCopied_ = true;
    return true;
}

// The kept prefix put back: the framebuffer's colour and depth as those draws left them.
bool GlRenderDevice::restorePrefix() {
    if (prefixCopy_.width != surfaceWidth_ || prefixCopy_.height != surfaceHeight_) return false;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, prefixCopy_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawingInto_);
    glBlitFramebuffer(0, 0, surfaceWidth_, surfaceHeight_, 0, 0, surfaceWidth_, surfaceHeight_,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, drawingInto_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(picture_.x, picture_.y, picture_.width, picture_.height);
    return true;
}

} // namespace eng
