// The OpenGL render device's own parts, shared by the files that make it up: gl_render_device.cpp (window,
// context, the picture and its presentation), gl_texture_residency.cpp (textures, their level copies and
// the memory budget), gl_mesh_draw.cpp (geometry, the order of mesh draws and the draws) and
// gl_stream_draw.cpp (particles and overlay quads).
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "../../devices/device.h"
#include "frame_trial.h"
#include "gl_program.h"
#include "gl_state_cache.h"
#include "gl_textures.h"
#include "kept_scene.h"
#include "mesh_topology.h"
#include "particle_sprites.h"
#include "picture_layout.h"
#include "picture_stretch.h"
#include "scene_scale.h"
#include "skyline.h"
#include "texture_level.h"
#include "visible_area.h"

namespace eng {

using gl::PixelRect;
using gl::QuadVertex;

inline constexpr size_t kVertexFloats = 8; // position, normal, texture coordinate
inline constexpr size_t kUvOffset = 6;

// Which way the outward faces of one drawn range of a geometry are wound, and its bounds and texture
// density, worked out on its first draw.
struct RangeInfo {
    uint32_t first, count;
    gl::Winding winding;
    gl::Sheet sheet; // when every triangle faces up (a landscape)
    gl::RangeShape shape;
    std::optional<gl::FlatQuad> quad; // when the range is one flat quad, which may be drawn cut down
    // A large range's slices (see sliceTriangles), their indices after the geometry's own: drawn slice
    // by slice, those off the screen left out. Empty for a range drawn whole.
    struct Slice {
        uint32_t first, count; // in the geometry's index buffer
        gl::RangeShape shape;
    };
    std::vector<Slice> slices;
    bool sliced = false;
    std::vector<gl::GridLine> across; // of a large sheet (a landscape): its grid's lines across the view
    gl::Bounds3 bounds;
};

// Ranges of more triangles than this are drawn in slices of about this many.
inline constexpr size_t kSliceTriangles = 640;

// A geometry's vertices and indices as its buffers hold them.
struct GeometryCopy {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
};

struct Geometry {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    uint32_t indexCount = 0;
    std::deque<RangeInfo> ranges; // a deque, so that planned draws may point at ranges while more are added

    RangeInfo* findRange(uint32_t first, uint32_t count) {
        for (RangeInfo& r : ranges)
            if (r.first == first && r.count == count) return &r;
        return nullptr;
    }
    // Works out which ranges are closed surfaces and how big they are, from the geometry's data.
    RangeInfo& addRange(uint32_t first, uint32_t count, const GeometryCopy& data) {
        const std::vector<float>& vertices = data.vertices;
        const size_t vertexCount = vertices.size() / kVertexFloats;
        const uint32_t* triangles = data.indices.data() + first;
        ranges.push_back({first,
                          count,
                          gl::closedWinding(vertices.data(), vertexCount, kVertexFloats, triangles, count),
                          gl::upwardSheet(vertices.data(), vertexCount, kVertexFloats, triangles, count),
                          gl::measureRange(vertices.data(), kVertexFloats, kUvOffset, triangles, count),
                          gl::flatQuad(vertices.data(), kVertexFloats, kUvOffset, triangles, count),
                          {},
                          false,
                          {},
                          gl::rangeBounds(vertices.data(), kVertexFloats, triangles, count)});
        RangeInfo& added = ranges.back();
        if (added.sheet.up != gl::Winding::Open && count / 3 > kSliceTriangles)
            added.across = gl::acrossLines(vertices.data(), kVertexFloats, triangles, count);
        return added;
    }
};

// A texture and, once a draw has wanted one of them, single-level copies of its smaller levels.
struct LevelSet {
    gl::LevelInfo info;
    std::vector<GLuint> ids; // ids[0] is the texture itself; ids[n] holds level n once made
    bool copied = false;
    bool ownsFirst = false; // ids[0] belongs to the set (a particle copy), not to textures_
    // Of each level, once a particle sprite sampled it: the square of its visible texels, and of those
    // brighter than the faintest (particle_sprites.h).
    std::vector<std::optional<std::array<gl::SpriteSquare, 2>>> squares;
};

// One mesh draw as it will be made.
struct PlannedMesh {
    uint32_t mesh;  // index into the frame's meshes
    uint32_t count; // indices, clipped to the geometry
    const RangeInfo* range;
    GLuint texture, sampler;
    bool blend;
    bool solid;        // opaque, depth-tested and depth-writing: may be drawn in any order
    float depth;       // of its bounds' centre, for drawing solid meshes roughly front to back
    float groupDepth;  // the nearest of its group's (solid meshes of one texture and sampler)
    bool backdrop;     // a large simple model, one of a run that may lie in one plane (kTieUnits)
    float tie;         // units of depth it is drawn nearer than the run's first member
    int clip[2];       // the picture's columns it is drawn in, [clip[0], clip[1]) (copySplit)
    bool opaque;       // not blended, and every pixel it draws is opaque: drawn without discarding any
    gl::Part part;     // what it is a part of, for measuring (frame_trial.h)
    int32_t cutDown;   // the first of its corners among the cut-down quads, or -1 when drawn whole
    uint32_t cutQuads; // how many cut-down quads it is drawn as
};

// The sky is drawn in bands of this many pixels across, each down to where the landscape hides it (see
// skyline.h), and a few pixels further for safety (the rasteriser's rounding at triangle edges).
inline constexpr int kSkyBandPixels = 80;
inline constexpr int kSkyMarginPixels = 3;

// Solid models of at most this many triangles that may cover much of the picture are backdrops.
inline constexpr uint32_t kMostBackdropTriangles = 512;
// The copies of a backdrop overlap one another in one plane: their depths tie, and with each drawn over
// the last, the rasteriser would texture every one of them. Each member of a run of backdrops is drawn
// this many units of depth nearer than the one before it (the rasteriser's depth steps, far below
// anything the eye can see), and the nearest first: where they overlap the last of the run alone shows,
// as it did when each was drawn over the last, and only it is textured.
inline constexpr float kTieUnits = 2.0f;

// Resident textures that can be decoded again may take this much memory before the least recently drawn
// are let go. The busiest screens (a level: landscape, space backdrop, models, particle copies, HUD; the
// options pages) draw from about 12 to 16 MB of them; the one being drawn is never let go, nor one drawn
// recently (kRecentPictures), so a busy screen goes over the budget rather than decode its own textures
// again, and what earlier screens left goes first. 10 MB decodes about as often as 12 MB did through the
// menus and a level (123 decodes against 118, 11 against 12 in play) and keeps 1.5 MB less at the peak.
inline constexpr size_t kReloadableTextureBudget = size_t(10) << 20;
// A texture drawn within this many pictures stays even past the budget: a busy level draws some textures
// only every other picture or so (explosions, bonuses), and decoding them again each time costs more than
// the memory they take.
inline constexpr uint64_t kRecentPictures = 60;
// A picture whose textures share less than a quarter (by size) with the last picture's, or that must
// make more than a quarter of its textures again, starts a new screen: the loading pictures after the
// menus, a level after its loading pictures, the menus after a level. What earlier screens drew then no
// longer counts as recent, so it goes first when the new screen's textures need the room.
inline constexpr size_t kNewScreenSharedPart = 4;
// Textures let go of add up to this much before their memory is given back to the system.
inline constexpr size_t kGiveBackAfter = size_t(8) << 20;
// Every so many pictures (a second at 60), free pages the heap holds past this much go back to the
// system: what a level's drawing, particles and loading leave free between the blocks still in use.
inline constexpr uint64_t kHeapCheckPictures = 60;
inline constexpr size_t kFreeHeapKept = size_t(1) << 20;

// The memory a texture object of these levels takes: four bytes a texel, a third more for a mip chain.
inline size_t textureBytes(const gl::LevelInfo& info) {
    const size_t first = size_t(info.width) * size_t(info.height) * 4;
    return info.levels > 1 ? first + first / 3 : first;
}

// A texture the device can let go of and make again.
struct Reloadable {
    TextureSource source;
    uint64_t lastDrawn = 0; // the frame that last used it (0: none yet)
    uint64_t lastSeen = 0;  // the frame that last drew it on the picture (0: none yet)
    size_t bytes = 0;       // resident with its copies; 0 while let go
};

struct Target {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// Gives the target colour and depth buffers of the size (made on first use) and leaves its framebuffer
// bound; false, and a size of 0, when they do not make a complete framebuffer.
bool sizeTarget(Target& target, int width, int height);
// Deletes the target's buffers; an empty target is left.
void deleteTarget(Target& target);

// A picture's planned mesh draws as drawn, to tell whether the next picture begins with the same ones:
// the frame's settings that every draw depends on, and each draw's mesh and plan (its cut-down corners
// by value, as their place among the picture's corners may move).
struct PlanRecord {
    struct Step {
        DrawMesh mesh;
        PlannedMesh item;
        size_t corners; // where its cut-down corners begin in `corners` (when cut down)
    };
    Mat4 view, projection;
    float camera[3] = {}, lightDirection[3] = {}, lightColor[4] = {}, clearColor[3] = {};
    std::vector<float> skyline;
    PixelRect picture;
    int surfaceWidth = 0, surfaceHeight = 0;
    GLuint framebuffer = 0;
    bool otherWay = false;
    std::vector<Step> steps;
    std::vector<float> corners;
};

class GlRenderDevice final : public RenderDevice {
public:
    ~GlRenderDevice() override { close(); }

    bool open(void* nativeWindow, const DisplaySettings& settings) override;
    void close() override;
    uint32_t createTexture(const TextureData& texture) override;
    uint32_t createReloadableTexture(const TextureData& texture, TextureSource source) override;
    uint32_t createGeometry(const GeometryData& geometry) override;
    void draw(const RenderFrame& frame) override;
    void wipe(float r, float g, float b) override;
    bool screenshot(const std::string& pngPath) override;
    int displayMode() const override { return context_ && fullScreen_ ? 1 : 0; }
    double syncPeriod() const override;

private:
    bool makeWindow(void* nativeWindow);
    bool makeContext();
    bool makeResources();
    void releaseResources();
    bool drawsDirect() const;
    bool prepareWindow();
    bool prepareTarget();
    void drawPicture(const RenderFrame& whole, GLuint framebuffer);
    const RenderFrame& uncovered(const RenderFrame& frame);
    void giveBackFreedMemory();
    void beginPicture(const float clear[3], GLuint framebuffer);
    void planMeshes(const RenderFrame& frame);
    void solidsFirst(const RenderFrame& frame);
    std::vector<PlannedMesh>::iterator dropRepeats(const RenderFrame& frame,
                                                   std::vector<PlannedMesh>::iterator first,
                                                   std::vector<PlannedMesh>::iterator last);
    void groupSolidMeshes(const RenderFrame& frame, std::vector<PlannedMesh>::iterator first,
                          std::vector<PlannedMesh>::iterator last);
    void drawMeshes(const RenderFrame& frame);
    const RangeInfo* rangeInView(const DrawMesh& mesh, const Mat4& viewProjection);
    bool cutDown(PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection);
    void uploadCutDownQuads();
    void orderBackdrops();
    void splitBackdropCopies(const RenderFrame& frame, const Mat4& viewProjection);
    static gl::CullChoice cullFor(const RangeInfo& range, const Mat4& mvp, const Mat4& modelView);
    void drawStream(const RenderFrame& frame, bool particles, bool overlay);
    bool copyScene(GLuint framebuffer);
    void releaseSceneCopy();
    bool drawKeptScene(GLuint framebuffer);
    void moveChangingLast(const RenderFrame& frame);
    size_t startFromKeptPrefix(const RenderFrame& frame, size_t& copyAt);
    void recordPlan(PlanRecord& record, const RenderFrame& frame, size_t steps) const;
    bool samePlanSetting(const PlanRecord& record, const RenderFrame& frame, bool anyFramebuffer) const;
    size_t matchingSteps(const PlanRecord& record, const RenderFrame& frame, bool anyFramebuffer) const;
    bool copyPrefix(const RenderFrame& frame, size_t steps);
    bool makePrefixCopy();
    bool restorePrefix();
    void releasePrefixCopy();
    void releaseTarget();
    void ensureQuadIndices(size_t quads);
    GeometryCopy readGeometry(const Geometry& geo);
    void sliceRange(Geometry& geo, RangeInfo& range, GeometryCopy& data);
    void drawRange(const PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection);
    void findSkyline(const RenderFrame& frame, const Mat4& viewProjection);
    void drawSky(const PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection);
    void present(bool direct);
    bool drawHalfScene(const RenderFrame& frame, GLuint framebuffer);
    void timeWorld(double seconds);
    bool presentBySoftware(const PixelRect& from, const PixelRect& to, int width, int height);
    GLuint textureId(uint32_t handle) const;
    void prepareTextures(const RenderFrame& frame);
    void useTexture(uint32_t handle);
    void letGoOverBudget(size_t incoming = 0);
    bool drawnRecently(const Reloadable& r) const;
    void noticeNewScreen();
    void letGo(size_t index);
    void countCopies(uint32_t handle, const gl::LevelInfo& copy);
    GLuint levelTexture(LevelSet& set, int level, uint32_t owner);
    LevelSet* particleLevels(uint32_t handle);
    gl::SpriteSquare spriteSquare(LevelSet& set, int level, bool faintRimsLeftOut);
    bool spritesFit(const RenderFrame& frame) const;
    gl::Eye eye(const RenderFrame& frame) const;

    SDL_Window* window_ = nullptr;
    bool ownWindow_ = false;
    bool startedVideo_ = false;
    SDL_GLContext context_ = nullptr;
    DisplaySettings settings_;
    bool fullScreen_ = false;
    bool compressedTextures_ = false;
    bool packInvert_ = false;     // pictures can be read back top row first (GL_MESA_pack_invert)
    bool softwareRaster_ = false; // the rasteriser runs on the CPU, on X: scaling is cheaper done here

    // The picture read back and scaled into the window's own surface, for software rasterisers in full
    // screen (presentBySoftware).
    std::vector<uint8_t> readBack_;
    std::vector<uint8_t> shown_; // the picture last stretched into the surface (empty: none)
    gl::PictureStretch stretch_;
    SDL_Surface* surfaceDrawn_ = nullptr; // the window surface whose bars were last cleared
    int surfaceBarsFor_[4] = {};          // and the picture rectangle they were cleared around

    gl::Program program_;       // discards see-through pixels
    gl::Program opaqueProgram_; // for draws whose every pixel is opaque: never discards
    gl::StreamProgram streamProgram_;
    gl::SpriteProgram spriteProgram_;
    float largestSprite_ = 0; // pixels: the largest point the rasteriser draws (0: no sprites)
    gl::StateCache state_;
    gl::FrameTrial trial_;                   // NV_FRAME_AB: every other picture drawn another way, and timed
    std::vector<GLuint> textures_;           // handle - 1
    std::vector<bool> translucent_;          // handle - 1: the texture has pixels that are not fully opaque
    std::vector<bool> opaque_;               // handle - 1: every pixel is known to be fully opaque
    std::vector<bool> lettering_;            // handle - 1: a font's glyphs
    std::vector<gl::VisibleTexels> visible_; // handle - 1: where its visible texels lie
    std::vector<LevelSet> levels_;           // handle - 1
    std::vector<LevelSet> particleCopies_;   // handle - 1: made on the texture's first use by particles
    std::vector<Reloadable> reloadable_;     // handle - 1: a source for textures made from files
    size_t reloadableBytes_ = 0;             // resident, of the reloadable textures
    size_t letGoBytes_ = 0;                  // let go of since memory was last given back
    uint64_t heapCheckedAt_ = 0;             // the picture that last looked at the heap's free pages
    uint64_t frameNumber_ = 1;               // textures not drawn yet (0) are older than any picture
    uint64_t screenStart_ = 0;               // the first picture of the current screen
    std::vector<uint32_t> drawnNow_;         // the reloadable textures of this picture
    std::vector<uint32_t> drawnBefore_;      // and of the last picture that drew any
    std::deque<Geometry> geometries_;        // grows without copying the ranges of those made before
    GLuint white_ = 0, repeatSampler_ = 0, clampSampler_ = 0, particleSampler_ = 0, levelSampler_ = 0;
    GLuint flatSampler_ = 0, magnifiedSampler_ = 0, letteringSampler_ = 0;
    GLuint streamVao_ = 0, streamBuffer_ = 0, quadIndices_ = 0;
    GLuint cutVao_ = 0, cutBuffer_ = 0; // flat quads drawn cut down to their visible part, this frame's
    size_t quadIndexCapacity_ = 0;
    size_t streamCapacity_ = 0, cutCapacity_ = 0;
    Target target_;
    Target halfScene_;                               // the 3D scene at half scale, when sceneScale_ says so
    int32_t priorities_[2] = {INT32_MIN, INT32_MAX}; // of the meshes drawMeshes draws
    gl::SceneScale sceneScale_;
    bool worldDrawn_ = false; // this picture drew the world (not a kept copy of it, not a menu)
    bool timesScene_ = false; // pictures of a 3D scene are timed for sceneScale_
    PixelRect picture_;
    int surfaceWidth_ = 0, surfaceHeight_ = 0; // of the framebuffer being drawn
    bool hasPicture_ = false;
    bool windowFits_ = false; // the window's own buffers are good enough to draw into
    bool lastDirect_ = false; // the last picture went straight to the window
    RenderFrame lastFrame_;   // kept while lastDirect_, for screenshots
    RenderFrame uncovered_;   // what a picture covered by an overlay quad draws
    RenderFrame keptScene_;   // the last picture's scene (kept_scene.h)
    Target sceneCopy_; // its pixels, once two pictures in a row drew it (no depth: the overlay needs none)
    bool sceneCopied_ = false;
    bool copiedOtherWay_ = false; // the copy is of a picture drawn the trial's other way (frame_trial.h)
    // A scene of which only a few meshes change (a question over the paused game, its pointer turning):
    // the picture as it stands after the longest run of planned draws that the last picture began with
    // too, colour and depth, drawn from there on (gl_kept_prefix.cpp).
    bool keepingPrefix_ = false; // this picture may use and keep one (full detail, the scene not kept)
    GLuint drawingInto_ = 0;     // the framebuffer of the picture being drawn
    PlanRecord lastPlan_;        // the last picture's plan (drawn while keepingPrefix_)
    PlanRecord keptPrefix_;      // the draws prefixCopy_ holds the result of
    Target prefixCopy_;
    bool prefixThroughTarget_ = false; // pictures are drawn into the target while a prefix is kept
    bool prefixCopied_ = false;

    std::vector<uint32_t> order_;
    std::vector<const RangeInfo*> meshRanges_; // of the frame's meshes, the range each draws (null: none)
    std::vector<PlannedMesh> plan_;
    struct ShownSlice {
        float depth;
        const RangeInfo::Slice* slice;
    };
    std::vector<ShownSlice> shownSlices_;                     // of the range being drawn, in drawing order
    std::vector<std::pair<float, PlannedMesh*>> splitCopies_; // a backdrop's copies, by their place across
    std::vector<float> skyline_; // of this picture, a row from the top for each band (kSkyBandPixels)
    std::vector<QuadVertex> stream_;
    std::vector<float> cutVertices_; // mesh vertices of the cut-down quads, four each
    std::vector<GLuint> batchTextures_;
    std::vector<gl::SpriteSquare> batchSquares_; // of each batch's texture level
    std::vector<QuadVertex> sprites_;            // this frame's particle sprites, a vertex each
    struct ParticleRun {                         // consecutive batches drawn with one texture and blend
        size_t quads, sprites;                   // drawn as each
        GLuint texture;
        bool additive;
        gl::SpriteSquare square;
    };
    std::vector<ParticleRun> particleRuns_;
};

// The bound vertex array reads interleaved mesh vertices (position, normal, texture coordinate) from the
// bound array buffer.
inline void meshVertexLayout() {
    const auto stride = GLsizei(kVertexFloats * sizeof(float));
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(gl::kNormal);
    glVertexAttribPointer(gl::kNormal, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
    glEnableVertexAttribArray(gl::kTexCoord);
    glVertexAttribPointer(gl::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, (void*)(kUvOffset * sizeof(float)));
}

// Writes a picture's vertices into the bound array buffer of `capacity` bytes, growing it (to twice
// the size, so that a busier scene does not grow it picture after picture) only when they do not fit.
// The last picture is finished by the time this one is drawn, so the buffer is written in place:
// orphaning it instead made the rasteriser allocate, fault in and free a new buffer every picture.
inline void refillBoundBuffer(size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

} // namespace eng
