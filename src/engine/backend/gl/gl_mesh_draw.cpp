// Geometry and the mesh draws of a picture. Made for Mesa's software rasteriser, where every change of
// texture or sampler between draws costs a copy of the whole texture state, and choosing a mip level per
// pixel and filtering cost more than the rest of a pixel: small distant models and particle batches sample
// one level chosen per draw from single-level copies, unfiltered (texture_level.h); opaque meshes between
// blended ones are grouped by sampler and texture; overlay runs that do not shrink their texture skip
// mipmapping. Models wholly off the screen are not drawn at all, and solid ones draw roughly front to back
// (scenery after the models in front of it, the copies of a backdrop that lie in one plane nearest first), so
// that the rasteriser textures few pixels that end up hidden.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <vector>

#include "gl_render_device.h"

namespace eng {

uint32_t GlRenderDevice::createGeometry(const GeometryData& g) {
    constexpr size_t kFloats = kVertexFloats;
    if (!context_ || g.vertices.empty() || g.vertices.size() % kFloats || g.indices.size() % 3) return 0;
    const size_t vertexCount = g.vertices.size() / kFloats;
    if (std::any_of(g.indices.begin(), g.indices.end(), [&](uint32_t i) { return i >= vertexCount; }))
        return 0;
    Geometry geo;
    geo.indexCount = uint32_t(g.indices.size());
    glGenVertexArrays(1, &geo.vao);
    glGenBuffers(1, &geo.vertexBuffer);
    glGenBuffers(1, &geo.indexBuffer);
    glBindVertexArray(geo.vao);
    glBindBuffer(GL_ARRAY_BUFFER, geo.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertices.size() * sizeof(float)), g.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geo.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.indices.size() * sizeof(uint32_t)), g.indices.data(),
                 GL_STATIC_DRAW);
    meshVertexLayout();
    glBindVertexArray(0);
    state_.reset();
    geometries_.push_back(std::move(geo));
    return uint32_t(geometries_.size());
}

// The range of its geometry a mesh draws, or null when it draws nothing: no such geometry or range, or a
// model wholly off the screen, whose every vertex the rasteriser would shade only to clip it away.
const RangeInfo* GlRenderDevice::rangeInView(const DrawMesh& mesh, const Mat4& viewProjection) {
    if (mesh.geometry < 1 || mesh.geometry > geometries_.size()) return nullptr;
    Geometry& geo = geometries_[mesh.geometry - 1];
    if (mesh.firstIndex >= geo.indexCount || mesh.indexCount == 0) return nullptr;
    const uint32_t count = std::min(mesh.indexCount, geo.indexCount - mesh.firstIndex);
    RangeInfo* found = geo.findRange(mesh.firstIndex, count);
    if (!found) {
        GeometryCopy data = readGeometry(geo);
        found = &geo.addRange(mesh.firstIndex, count, data);
        sliceRange(geo, *found, data);
    }
    const RangeInfo& range = *found;
    return gl::outsideView(range.shape, mesh.world, viewProjection) ? nullptr : &range;
}

// Resolves each drawable mesh to its range and texture, in drawing order: by priority, then scene order,
// except that a stretch of opaque meshes between blended ones is grouped by sampler and texture. The
// software rasteriser copies its whole texture state for every change of texture or sampler, which costs
// more than a small model's triangles; opaque meshes that test and write depth give the same picture in
// any order (up to exactly coplanar surfaces).
// Uses the ranges prepareTextures found for the same frame.
void GlRenderDevice::planMeshes(const RenderFrame& frame) {
    order_.resize(frame.meshes.size());
    std::iota(order_.begin(), order_.end(), 0u);
    std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        return frame.meshes[a].priority < frame.meshes[b].priority;
    });
    const gl::Eye camera = eye(frame);
    plan_.clear();
    cutVertices_.clear();
    for (uint32_t i : order_) {
        const DrawMesh& mesh = frame.meshes[i];
        PlannedMesh item{};
        item.mesh = i;
        item.cutDown = -1;
        item.clip[0] = 0;
        item.clip[1] = picture_.width;
        item.range = meshRanges_[i]; // found by prepareTextures for this picture
        if (!item.range || mesh.priority < priorities_[0] || mesh.priority > priorities_[1]) continue;
        item.count = item.range->count;
        item.depth = gl::centreDepth(item.range->shape, mesh.world, camera.viewProjection);
        // Untextured meshes and small distant ones sample a single level unfiltered; the rest filter.
        item.texture = white_;
        item.sampler = levelSampler_;
        if (mesh.texture >= 1 && mesh.texture <= levels_.size() && levels_[mesh.texture - 1].ids[0]) {
            LevelSet& set = levels_[mesh.texture - 1];
            int level = gl::fixedLevel(item.range->shape, mesh.world, camera, set.info.width, set.info.height,
                                       set.info.levels);
            if (level == gl::kPerPixelLevel && gl::coversMuchOfView(item.range->shape, mesh.world, camera)) {
                // Scenery: one level, filtered.
                level = gl::sceneryLevel(item.range->shape, mesh.world, camera, set.info.width,
                                         set.info.height, set.info.levels);
                item.texture = level == 0 ? set.ids[0] : levelTexture(set, level, mesh.texture);
                item.sampler = magnifiedSampler_;
            } else if (level == gl::kPerPixelLevel || level == gl::kMagnifiedLevel) {
                item.texture = set.ids[0];
                item.sampler = level == gl::kMagnifiedLevel ? magnifiedSampler_ : repeatSampler_;
            } else {
                item.texture =
                    levelTexture(set, level, mesh.texture); // copies may be made here, before any state
            }
        }
        // A texture with see-through pixels blends even without a render mode, as menu art relies on.
        const bool translucent =
            mesh.texture >= 1 && mesh.texture <= translucent_.size() && translucent_[mesh.texture - 1];
        item.blend = mesh.blend || translucent;
        item.solid = !item.blend && mesh.depthTest && mesh.depthWrite;
        // Its pixels are never discarded, so that its depth alone is the depth its colour draw leaves.
        const bool opaque = mesh.texture < 1 || mesh.texture > opaque_.size() || opaque_[mesh.texture - 1];
        item.opaque = !item.blend && opaque && mesh.diffuse[3] >= 0.004f;
        item.backdrop = item.solid && opaque && item.count / 3 <= kMostBackdropTriangles &&
                        gl::coversMuchOfView(item.range->shape, mesh.world, camera);
        item.part = item.backdrop                                             ? gl::Part::Sky
                    : item.solid && item.range->sheet.up != gl::Winding::Open ? gl::Part::Landscape
                    : item.blend                                              ? gl::Part::BlendedModels
                                                                              : gl::Part::SolidModels;
        if (trial_.leftOut(item.part)) continue;
        if (!cutDown(item, mesh, camera.viewProjection)) continue; // not one of its pixels can show
        plan_.push_back(item);
    }
    if (!trial_.undone(gl::Change::SolidsFirst)) solidsFirst(frame);
    // A run of solid meshes may be drawn in any order, whatever their priorities: each hides what lies
    // behind it whenever that is drawn. Scenery (drawn first by priority) then comes after the models
    // in front of it, and the rasteriser textures none of what they hide.
    for (size_t first = 0; first < plan_.size();) {
        size_t last = first + 1;
        if (plan_[first].solid) {
            while (last < plan_.size() && plan_[last].solid)
                ++last;
            const auto kept = dropRepeats(frame, plan_.begin() + std::ptrdiff_t(first),
                                          plan_.begin() + std::ptrdiff_t(last));
            plan_.erase(kept, plan_.begin() + std::ptrdiff_t(last));
            last = size_t(kept - plan_.begin());
        }
        groupSolidMeshes(frame, plan_.begin() + std::ptrdiff_t(first), plan_.begin() + std::ptrdiff_t(last));
        first = last;
    }
    if (keepingPrefix_) moveChangingLast(frame);
    orderBackdrops();
    if (!trial_.undone(gl::Change::SkyCopiesSplit)) splitBackdropCopies(frame, camera.viewProjection);
}

// Copies of one backdrop side by side, each drawn only on its side of the line halfway between it and
// its neighbour on the picture (copySplit): the depth test then meets no pixel of the sky twice where the
// copies overlap, and the copies, whose depths there are about equal, meet where both are at the same
// distance. The depth test still decides between a copy and what lies in front of it.
void GlRenderDevice::splitBackdropCopies(const RenderFrame& frame, const Mat4& viewProjection) {
    std::vector<std::pair<float, PlannedMesh*>>& copies = splitCopies_;
    for (auto first = plan_.begin(); first != plan_.end(); ++first) {
        if (first->part != gl::Part::Sky || first->clip[1] < picture_.width || first->clip[0] > 0) continue;
        copies.clear();
        for (auto it = first; it != plan_.end() && it->backdrop; ++it) {
            if (it->range != first->range || it->texture != first->texture) continue;
            const gl::Bounds3& b = it->range->bounds;
            const float centre[3] = {0.5f * (b.lo[0] + b.hi[0]), 0.5f * (b.lo[1] + b.hi[1]),
                                     0.5f * (b.lo[2] + b.hi[2])};
            const Mat4 mvp = gl::multiply(viewProjection, frame.meshes[it->mesh].world);
            const float* m = mvp.m;
            const float cx = m[0] * centre[0] + m[4] * centre[1] + m[8] * centre[2] + m[12];
            const float cw = m[3] * centre[0] + m[7] * centre[1] + m[11] * centre[2] + m[15];
            if (!(cw > 1e-3f)) continue;
            copies.emplace_back(cx / cw, &*it);
        }
        if (copies.size() < 2) continue;
        std::sort(copies.begin(), copies.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i + 1 < copies.size(); ++i) {
            PlannedMesh& left = *copies[i].second;
            PlannedMesh& right = *copies[i + 1].second;
            const float split = gl::copySplit(left.range->bounds, frame.meshes[left.mesh].world.m,
                                              frame.meshes[right.mesh].world.m, viewProjection.m,
                                              picture_.width, picture_.height);
            if (std::isnan(split)) continue;
            const int column = std::clamp(int(std::lround(split)), 0, picture_.width);
            left.clip[1] = std::min(left.clip[1], column);
            right.clip[0] = std::max(right.clip[0], column);
        }
    }
}

// Solid meshes go before the depth-tested blended meshes (glows, see-through models) between them: they
// then make one run, sorted as one, and what is blended lands over them as the picture ends. Drawn after
// a glow that writes no depth, a solid model behind the glow would cover it, its depth test passing where
// the glow left none. A mesh drawn without the depth test, or opaque without writing depth, shows what
// was drawn before it as it was: no solid mesh moves across one.
void GlRenderDevice::solidsFirst(const RenderFrame& frame) {
    for (auto first = plan_.begin(); first != plan_.end();) {
        auto last = std::find_if(first, plan_.end(), [&](const PlannedMesh& item) {
            return !item.solid && !(item.blend && frame.meshes[item.mesh].depthTest);
        });
        std::stable_partition(first, last, [](const PlannedMesh& item) { return item.solid; });
        first = last == plan_.end() ? last : last + 1;
    }
}

// Each run of backdrops: its members drawn nearer and nearer by their place in the run (kTieUnits), and
// in the order of their depth, the last of tied ones first.
void GlRenderDevice::orderBackdrops() {
    for (auto first = plan_.begin(); first != plan_.end();) {
        if (!first->backdrop) {
            ++first;
            continue;
        }
        auto last = first;
        for (float tie = 0; last != plan_.end() && last->backdrop; ++last, tie += kTieUnits)
            last->tie = tie;
        std::stable_sort(first, last, [](const PlannedMesh& a, const PlannedMesh& b) {
            return std::tie(a.depth, b.tie) < std::tie(b.depth, a.tie);
        });
        first = last;
    }
}

namespace {

// Equal but for a rounding error.
bool nearlyEqual(float a, float b) {
    return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::abs(a));
}

} // namespace

// The game scrolls copies of its scenery side by side, and two of them nearly always lie in one place
// (their positions differ by a rounding error). A solid mesh drawn again where it already is, in one run
// of solid meshes, changes no pixel that the eye can tell, yet the rasteriser would set up, clip and test
// every one of its triangles again: a second landscape cost about a sixth of the picture. Of such
// repeats only the last is kept, as the last one drawn is the one that shows where they tie. The new end
// of the run.
std::vector<PlannedMesh>::iterator GlRenderDevice::dropRepeats(const RenderFrame& frame,
                                                               std::vector<PlannedMesh>::iterator first,
                                                               std::vector<PlannedMesh>::iterator last) {
    const auto same = [&](const PlannedMesh& a, const PlannedMesh& b) {
        const DrawMesh& x = frame.meshes[a.mesh];
        const DrawMesh& y = frame.meshes[b.mesh];
        return a.range == b.range && a.texture == b.texture && a.sampler == b.sampler &&
               x.geometry == y.geometry && x.lit == y.lit && x.zBias == y.zBias &&
               std::equal(std::begin(x.world.m), std::end(x.world.m), std::begin(y.world.m), nearlyEqual) &&
               std::equal(std::begin(x.diffuse), std::end(x.diffuse), std::begin(y.diffuse)) &&
               std::equal(std::begin(x.emissive), std::end(x.emissive), std::begin(y.emissive));
    };
    auto kept = first;
    for (auto it = first; it != last; ++it)
        if (std::none_of(it + 1, last, [&](const PlannedMesh& later) { return same(*it, later); }))
            *kept++ = *it;
    return kept;
}

// Groups a stretch of solid meshes by sampler and texture, the groups front to back by their nearest
// member: the depth test then spares the rasteriser the texturing of what is hidden (the far-away
// backdrop behind the landscape).
void GlRenderDevice::groupSolidMeshes(const RenderFrame& frame, std::vector<PlannedMesh>::iterator first,
                                      std::vector<PlannedMesh>::iterator last) {
    if (last - first < 2) return;
    std::stable_sort(first, last, [&](const PlannedMesh& a, const PlannedMesh& b) {
        return std::tie(a.sampler, a.texture, frame.meshes[a.mesh].geometry) <
               std::tie(b.sampler, b.texture, frame.meshes[b.mesh].geometry);
    });
    // Every member takes its group's nearest depth, so that sorting by depth keeps the groups whole.
    for (auto group = first; group != last;) {
        auto end = group;
        float nearest = group->depth;
        while (end != last && end->sampler == group->sampler && end->texture == group->texture)
            nearest = std::min(nearest, (end++)->depth);
        for (auto it = group; it != end; ++it)
            it->groupDepth = nearest;
        group = end;
    }
    std::stable_sort(first, last, [](const PlannedMesh& a, const PlannedMesh& b) {
        return std::tie(a.groupDepth, a.sampler, a.texture, a.depth) <
               std::tie(b.groupDepth, b.sampler, b.texture, b.depth);
    });
}

// A flat quad whose texture is see-through around a visible part is drawn as the smaller quads that span
// that part (their corners go to cutVertices_): every pixel left out would have been discarded. False
// when no pixel of the quad can show at all.
bool GlRenderDevice::cutDown(PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection) {
    if (!item.range->quad || mesh.texture < 1 || mesh.texture > visible_.size()) return true;
    const gl::VisibleTexels& visible = visible_[mesh.texture - 1];
    if (visible.whole() && visible.cells.empty()) return true;
    const gl::FlatQuad& quad = *item.range->quad;
    const float density = gl::texelsPerPixel(quad, gl::multiply(viewProjection, mesh.world), picture_.width,
                                             picture_.height, visible.width, visible.height);
    const std::vector<gl::UvRect> rects =
        gl::drawnRects(visible, quad, density, !trial_.undone(gl::Change::WholeCells));
    if (rects.empty()) return false;
    const gl::UvRect& rect = rects.front();
    if (rects.size() == 1 && rect.u0 <= quad.u0 && rect.v0 <= quad.v0 && rect.u1 >= quad.u1 &&
        rect.v1 >= quad.v1)
        return true;
    item.cutDown = int32_t(cutVertices_.size() / kVertexFloats);
    item.cutQuads = uint32_t(rects.size());
    for (const gl::UvRect& r : rects) {
        const std::array<float, 32> corners = gl::quadCorners(quad, r);
        cutVertices_.insert(cutVertices_.end(), corners.begin(), corners.end());
    }
    return true;
}

void GlRenderDevice::uploadCutDownQuads() {
    if (cutVertices_.empty()) return;
    ensureQuadIndices(cutVertices_.size() / (4 * kVertexFloats));
    glBindBuffer(GL_ARRAY_BUFFER, cutBuffer_);
    refillBoundBuffer(cutCapacity_, cutVertices_.data(), cutVertices_.size() * sizeof(float));
}

void GlRenderDevice::drawMeshes(const RenderFrame& frame) {
    planMeshes(frame);
    uploadCutDownQuads();
    float dir[3] = {frame.lightDirection[0], frame.lightDirection[1], frame.lightDirection[2]};
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    for (float& d : dir)
        d = length > 0 ? d / length : 0;
    const float* light = frame.lightColor;
    struct Current {
        const gl::Program* program;
        bool lit;
    };
    Current programs[2] = {{&program_, true}, {&opaqueProgram_, true}};
    for (const Current& c : programs) {
        glUseProgram(c.program->id);
        glUniform3fv(c.program->lightDir, 1, dir);
        glUniform3fv(c.program->lightColor, 1, light);
        glUniform3f(c.program->ambient, light[0] * light[3], light[1] * light[3], light[2] * light[3]);
        glUniform1i(c.program->lit, 1);
    }
    const Mat4 viewProjection = gl::multiply(frame.projection, frame.view);
    findSkyline(frame, viewProjection);
    size_t using_ = 2; // none yet
    // A still part of the scene kept from the last pictures is put back instead of drawn again.
    size_t copyAt = SIZE_MAX;
    const size_t from = startFromKeptPrefix(frame, copyAt);

    for (size_t i = from; i < plan_.size(); ++i) {
        if (i == copyAt) copyPrefix(frame, i);
        const PlannedMesh& item = plan_[i];
        const DrawMesh& mesh = frame.meshes[item.mesh];
        trial_.beginPart(item.part);
        const size_t wanted = item.opaque ? 1 : 0;
        if (wanted != using_) {
            glUseProgram(programs[wanted].program->id);
            using_ = wanted;
        }
        const gl::Program& program = *programs[using_].program;
        bool& lit = programs[using_].lit;
        const Mat4 mvp = gl::multiply(viewProjection, mesh.world);
        glUniformMatrix4fv(program.mvp, 1, GL_FALSE, mvp.m);
        if (mesh.lit) glUniformMatrix3fv(program.normal, 1, GL_FALSE, gl::normalMatrix(mesh.world).data());
        if (mesh.lit != lit) {
            glUniform1i(program.lit, mesh.lit ? 1 : 0);
            lit = mesh.lit;
        }
        glUniform3fv(program.emissive, 1, mesh.emissive);
        glUniform4fv(program.diffuse, 1, mesh.diffuse);
        state_.blend(item.blend, gl::blendMode(mesh.srcBlend, mesh.dstBlend));
        state_.depth(mesh.depthTest, mesh.depthWrite);
        state_.cull(item.solid ? cullFor(*item.range, mvp, gl::multiply(frame.view, mesh.world))
                               : gl::CullChoice{});
        state_.bias(mesh.zBias, item.tie);
        state_.texture(item.texture);
        state_.sampler(item.sampler);
        if (item.cutDown >= 0) {
            state_.vertexArray(cutVao_);
            glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(6 * item.cutQuads), GL_UNSIGNED_INT, nullptr,
                                     item.cutDown);
            continue;
        }
        state_.vertexArray(geometries_[mesh.geometry - 1].vao);
        if (item.part == gl::Part::Sky)
            drawSky(item, mesh, viewProjection);
        else
            drawRange(item, mesh, viewProjection);
    }
    if (copyAt == plan_.size()) copyPrefix(frame, copyAt);
    state_.bias(0);
    state_.cull({});
}

// Where this picture's landscapes hide the sky: skyline_ holds, band by band, the row from the top of the
// picture below which a landscape covers everything. Only landscapes drawn solid and seen from above
// their highest point count; the whole picture shows when there is none (or the way is undone).
void GlRenderDevice::findSkyline(const RenderFrame& frame, const Mat4& viewProjection) {
    const int bands = (picture_.width + kSkyBandPixels - 1) / kSkyBandPixels;
    skyline_.assign(size_t(bands), float(picture_.height));
    if (trial_.undone(gl::Change::SkyWhereShows)) return;
    for (const PlannedMesh& item : plan_) {
        if (item.part != gl::Part::Landscape || item.range->across.empty()) continue;
        const DrawMesh& mesh = frame.meshes[item.mesh];
        float eye[3];
        if (!gl::eyeInModel(gl::multiply(frame.view, mesh.world).m, eye) ||
            !gl::seenFromAbove(item.range->sheet, eye))
            continue;
        gl::lowerSkyline(item.range->across, gl::multiply(viewProjection, mesh.world).m, picture_.width,
                         picture_.height, kSkyBandPixels, skyline_, !trial_.undone(gl::Change::SkylineLines));
    }
}

// Draws a sky (a backdrop) band by band down to the skyline, neighbouring bands that reach equally far
// in one draw (the rows rounded down to steps of 8 pixels, so that more of them do).
void GlRenderDevice::drawSky(const PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection) {
    const auto reach = [&](size_t band) {
        const int row =
            int(std::ceil(std::clamp(skyline_[band], 0.0f, float(picture_.height)))) + kSkyMarginPixels;
        return std::min(picture_.height, (row + 7) / 8 * 8);
    };
    const size_t bands = skyline_.size();
    const bool whole = item.clip[0] <= 0 && item.clip[1] >= picture_.width;
    if (whole && std::all_of(skyline_.begin(), skyline_.end(),
                             [&](float row) { return row >= float(picture_.height); })) {
        drawRange(item, mesh, viewProjection);
        return;
    }
    if (item.clip[1] <= item.clip[0]) return;
    const size_t firstBand = size_t(item.clip[0] / kSkyBandPixels);
    const size_t endBand = std::min(bands, size_t((item.clip[1] + kSkyBandPixels - 1) / kSkyBandPixels));
    for (size_t first = firstBand; first < endBand;) {
        const int rows = reach(first);
        size_t last = first + 1;
        while (last < endBand && reach(last) == rows)
            ++last;
        const int x0 = std::max(item.clip[0], int(first) * kSkyBandPixels),
                  x1 = std::min({picture_.width, item.clip[1], int(last) * kSkyBandPixels});
        if (rows > 0 && x1 > x0) {
            glScissor(picture_.x + x0, picture_.y + picture_.height - rows, x1 - x0, rows);
            drawRange(item, mesh, viewProjection);
        }
        first = last;
    }
    glScissor(picture_.x, picture_.y, picture_.width, picture_.height);
}

// The far side of an opaque closed model always hides behind its near side, and a landscape seen from
// above its hills shows only the faces turned up.
gl::CullChoice GlRenderDevice::cullFor(const RangeInfo& range, const Mat4& mvp, const Mat4& modelView) {
    const gl::CullChoice closed = gl::cullChoice(range.winding, mvp.m);
    if (closed.cull || range.sheet.up == gl::Winding::Open) return closed;
    float eye[3];
    if (!gl::eyeInModel(modelView.m, eye) || !gl::seenFromAbove(range.sheet, eye)) return {};
    return gl::cullChoice(range.sheet.up, mvp.m);
}

// The geometry's data is not kept beside its buffers: a range drawn for the first time reads it back (the
// software rasteriser keeps buffers in ordinary memory, so this is a copy that waits for nothing).
GeometryCopy GlRenderDevice::readGeometry(const Geometry& geo) {
    GeometryCopy data;
    GLint bytes = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, geo.vertexBuffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &bytes);
    data.vertices.resize(size_t(bytes) / sizeof(float));
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, bytes, data.vertices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, geo.indexBuffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &bytes);
    data.indices.resize(size_t(bytes) / sizeof(uint32_t));
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, bytes, data.indices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return data;
}

// Splits a large range into slices whose indices go after the geometry's own in its index buffer.
void GlRenderDevice::sliceRange(Geometry& geo, RangeInfo& range, GeometryCopy& data) {
    range.sliced = true;
    if (range.count / 3 <= kSliceTriangles) return;
    std::vector<uint32_t> reordered;
    const std::vector<gl::Slice> slices =
        gl::sliceTriangles(data.vertices.data(), kVertexFloats, data.indices.data() + range.first,
                           range.count, kSliceTriangles, reordered);
    const auto base = uint32_t(data.indices.size());
    data.indices.insert(data.indices.end(), reordered.begin(), reordered.end());
    for (const gl::Slice& slice : slices)
        range.slices.push_back({base + slice.first, slice.count,
                                gl::measureRange(data.vertices.data(), kVertexFloats, kUvOffset,
                                                 data.indices.data() + base + slice.first, slice.count)});
    state_.vertexArray(geo.vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
}

// Draws a planned mesh's range: whole, or the slices of it that can show, consecutive ones in one draw.
// A solid range's slices go nearest first, so that what its near hills hide of its far ones is not
// textured.
void GlRenderDevice::drawRange(const PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection) {
    const RangeInfo& range = *item.range;
    if (range.slices.empty()) {
        glDrawElements(GL_TRIANGLES, GLsizei(item.count), GL_UNSIGNED_INT,
                       (void*)(size_t(mesh.firstIndex) * 4));
        return;
    }
    shownSlices_.clear();
    for (const RangeInfo::Slice& slice : range.slices)
        if (!gl::outsideView(slice.shape, mesh.world, viewProjection))
            shownSlices_.push_back({gl::centreDepth(slice.shape, mesh.world, viewProjection), &slice});
    if (item.solid)
        std::stable_sort(shownSlices_.begin(), shownSlices_.end(),
                         [](const ShownSlice& a, const ShownSlice& b) { return a.depth < b.depth; });
    uint32_t first = 0, count = 0;
    const auto flush = [&] {
        if (count > 0)
            glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, (void*)(size_t(first) * 4));
        count = 0;
    };
    for (const ShownSlice& shown : shownSlices_) {
        const RangeInfo::Slice& slice = *shown.slice;
        if (count > 0 && first + count == slice.first) {
            count += slice.count;
        } else {
            flush();
            first = slice.first;
            count = slice.count;
        }
    }
    flush();
}

void GlRenderDevice::ensureQuadIndices(size_t quads) {
    if (quads <= quadIndexCapacity_) return;
    size_t capacity = std::max<size_t>(1024, quadIndexCapacity_);
    while (capacity < quads)
        capacity *= 2;
    std::vector<uint32_t> indices(capacity * 6);
    for (size_t q = 0; q < capacity; ++q) {
        const auto base = uint32_t(q * 4);
        const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::copy(std::begin(quad), std::end(quad), indices.begin() + std::ptrdiff_t(q * 6));
    }
    state_.vertexArray(streamVao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    quadIndexCapacity_ = capacity;
}

} // namespace eng
