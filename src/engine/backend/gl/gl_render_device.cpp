// The OpenGL 3.3 core render device on an SDL window.
//
// The chosen resolution is the drawing size, in a window as in full screen. The picture is drawn into an
// offscreen framebuffer ("target") of that size and scaled (linear) into the largest centred 4:3
// rectangle of the window's drawable, with black bars around it; full screen is a desktop-sized window,
// never a change of display mode. Only when the drawable is exactly the drawing size, and the window's
// own buffers have true colour and a 24-bit depth buffer, is the picture drawn straight into the window's
// back buffer: the same picture without the copy. Sizes are the drawable's pixels, not the window's
// units, so a high-density display gets the whole of its pixels.
//
// A screenshot is of the last presented picture. The target keeps it; a window's back buffer does not
// survive the swap, so the device keeps the last frame it was given and draws it again into the target
// (drawing is deterministic, and resources only ever get added, so it is the same picture).
//
// Made for Mesa's software rasteriser, where every change of texture or sampler between draws costs a
// copy of the whole texture state, and choosing a mip level per pixel and filtering cost more than the
// rest of a pixel: small distant models and particle batches sample one level chosen per draw from
// single-level copies, unfiltered (texture_level.h); opaque meshes between blended ones are grouped by
// sampler and texture; overlay runs that do not shrink their texture skip mipmapping. Models wholly off
// the screen are not drawn at all, and solid ones draw roughly front to back (scenery after the models
// in front of it, the copies of a backdrop that lie in one plane nearest first), so that the rasteriser
// textures few pixels that end up hidden.
//
// Textures made from files are kept on the device only while draws use them: past a budget, the ones no
// draw has used for longest are let go (with their level and particle copies) and decoded again from the
// file's bytes when a draw wants them. The rasteriser keeps textures in ordinary memory, so this bounds
// what a run through every menu screen and level leaves resident; a picture on the screen is never let go.
//
// Render modes: blend factors are Direct3D's numbers (see kBlendFactors); a mesh's depth bias of b
// becomes glPolygonOffset(-b, -4b), so a larger bias wins against coplanar geometry.
#include <SDL.h>
#include <epoxy/gl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <numeric>
#include <optional>
#include <tuple>

#include "../../devices/device.h"
#include "gl_program.h"
#include "gl_textures.h"
#include "log/log.h"
#include "mesh_topology.h"
#include "picture_layout.h"
#include "png_write.h"
#include "texture_level.h"
#include "visible_area.h"

namespace eng {

namespace {

// Whether an image needs blending: any RGBA8 pixel below full alpha; DXT3/5 carry alpha by design.
bool hasTranslucentPixels(const TextureData& t) {
    switch (t.format) {
    case TextureData::Format::DXT3:
    case TextureData::Format::DXT5:
        return true;
    case TextureData::Format::DXT1:
        return false;
    case TextureData::Format::RGBA8:
        break;
    }
    if (t.mips.empty()) return false;
    const std::vector<uint8_t>& px = t.mips[0];
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255) return true;
    return false;
}

using gl::PixelRect;
using gl::QuadVertex;

// Direct3D blend factor numbers 1..13 to OpenGL. The last two are the old "both" modes, which set the
// destination factor themselves.
constexpr std::array<GLenum, 14> kBlendFactors = {
    GL_ONE,                 // 0: not a Direct3D factor
    GL_ZERO,                // 1 zero
    GL_ONE,                 // 2 one
    GL_SRC_COLOR,           // 3 source colour
    GL_ONE_MINUS_SRC_COLOR, // 4 inverse source colour
    GL_SRC_ALPHA,           // 5 source alpha
    GL_ONE_MINUS_SRC_ALPHA, // 6 inverse source alpha
    GL_DST_ALPHA,           // 7 destination alpha
    GL_ONE_MINUS_DST_ALPHA, // 8 inverse destination alpha
    GL_DST_COLOR,           // 9 destination colour
    GL_ONE_MINUS_DST_COLOR, // 10 inverse destination colour
    GL_SRC_ALPHA_SATURATE,  // 11 source alpha saturated
    GL_SRC_ALPHA,           // 12 both source alpha
    GL_ONE_MINUS_SRC_ALPHA, // 13 both inverse source alpha
};

struct BlendMode {
    GLenum src, dst;
};

BlendMode blendMode(int32_t src, int32_t dst) {
    if (src == 12) return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    if (src == 13) return {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA};
    const auto factor = [](int32_t n, GLenum fallback) {
        return n >= 1 && n < int32_t(kBlendFactors.size()) ? kBlendFactors[size_t(n)] : fallback;
    };
    return {factor(src, GL_SRC_ALPHA), factor(dst, GL_ONE_MINUS_SRC_ALPHA)};
}

constexpr int kMaxQuadsPerDraw = 1 << 20;
constexpr float kLetteringLodBias = -0.5f;

// Fixed-function state as last set, so that a frame only changes what differs between draws.
class StateCache {
public:
    void reset() { *this = StateCache{}; }

    void blend(bool on, BlendMode mode) {
        if (on != blend_) {
            on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blend_ = on;
        }
        if (on && (mode.src != src_ || mode.dst != dst_)) {
            glBlendFunc(mode.src, mode.dst);
            src_ = mode.src;
            dst_ = mode.dst;
        }
    }
    void depth(bool test, bool write) {
        if (test != test_) {
            test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            test_ = test;
        }
        depthWrite(write);
    }
    void depthWrite(bool write) {
        if (write == write_) return;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        write_ = write;
    }
    // A mesh's depth bias b, and `nearer` more units of depth toward the eye (see tieOffset).
    void bias(float b, float nearer = 0) {
        if (b == bias_ && nearer == nearer_) return;
        if (b != 0.0f || nearer != 0.0f) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-b, -4.0f * b - nearer);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        bias_ = b;
        nearer_ = nearer;
    }
    void texture(GLuint id) {
        if (id == texture_) return;
        glBindTexture(GL_TEXTURE_2D, id);
        texture_ = id;
    }
    void sampler(GLuint id) {
        if (id == sampler_) return;
        glBindSampler(0, id);
        sampler_ = id;
    }
    void cull(gl::CullChoice choice) {
        if (choice.cull != cull_) {
            choice.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            cull_ = choice.cull;
        }
        if (choice.cull && int(choice.frontCcw) != frontCcw_) {
            glFrontFace(choice.frontCcw ? GL_CCW : GL_CW);
            frontCcw_ = choice.frontCcw;
        }
    }
    void vertexArray(GLuint id) {
        if (id == vao_) return;
        glBindVertexArray(id);
        vao_ = id;
    }

private:
    // Values no real state has, so the first call of each setter always reaches OpenGL.
    int blend_ = -1;
    GLenum src_ = 0, dst_ = 0;
    int test_ = -1, write_ = -1, cull_ = -1, frontCcw_ = -1;
    float bias_ = NAN, nearer_ = NAN;
    GLuint texture_ = ~0u, sampler_ = ~0u, vao_ = ~0u;
};

constexpr size_t kVertexFloats = 8; // position, normal, texture coordinate
constexpr size_t kUvOffset = 6;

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
};

// Ranges of more triangles than this are drawn in slices of about this many.
constexpr size_t kSliceTriangles = 2048;

struct Geometry {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    uint32_t indexCount = 0;
    std::vector<float> vertices; // kept to find out which ranges are closed surfaces and how big they are
    std::vector<uint32_t> indices;
    std::deque<RangeInfo> ranges; // a deque, so that planned draws may point at ranges while more are added

    RangeInfo& range(uint32_t first, uint32_t count) {
        for (RangeInfo& r : ranges)
            if (r.first == first && r.count == count) return r;
        const size_t vertexCount = vertices.size() / kVertexFloats;
        const uint32_t* triangles = indices.data() + first;
        ranges.push_back({first,
                          count,
                          gl::closedWinding(vertices.data(), vertexCount, kVertexFloats, triangles, count),
                          gl::upwardSheet(vertices.data(), vertexCount, kVertexFloats, triangles, count),
                          gl::measureRange(vertices.data(), kVertexFloats, kUvOffset, triangles, count),
                          gl::flatQuad(vertices.data(), kVertexFloats, kUvOffset, triangles, count),
                          {}});
        return ranges.back();
    }
};

// A texture and, once a draw has wanted one of them, single-level copies of its smaller levels.
struct LevelSet {
    gl::LevelInfo info;
    std::vector<GLuint> ids; // ids[0] is the texture itself; ids[n] holds level n once made
    bool copied = false;
    bool ownsFirst = false; // ids[0] belongs to the set (a particle copy), not to textures_
};

// One mesh draw as it will be made.
struct PlannedMesh {
    uint32_t mesh;  // index into the frame's meshes
    uint32_t count; // indices, clipped to the geometry
    const RangeInfo* range;
    GLuint texture, sampler;
    bool blend;
    bool solid;       // opaque, depth-tested and depth-writing: may be drawn in any order
    float depth;      // of its bounds' centre, for drawing solid meshes roughly front to back
    float groupDepth; // the nearest of its group's (solid meshes of one texture and sampler)
    bool backdrop;    // a large simple model, one of a run that may lie in one plane (kTieUnits)
    float tie;        // units of depth it is drawn nearer than the run's first member
    bool opaque;      // not blended, and every pixel it draws is opaque: drawn without discarding any
    int32_t cutDown;  // the first of its corners among the cut-down quads, or -1 when drawn whole
};

// Solid models of at most this many triangles that may cover much of the picture are backdrops.
constexpr uint32_t kMostBackdropTriangles = 512;
// The copies of a backdrop overlap one another in one plane: their depths tie, and with each drawn over
// the last, the rasteriser would texture every one of them. Each member of a run of backdrops is drawn
// this many units of depth nearer than the one before it (the rasteriser's depth steps, far below
// anything the eye can see), and the nearest first: where they overlap the last of the run alone shows,
// as it did when each was drawn over the last, and only it is textured.
constexpr float kTieUnits = 2.0f;

// Resident textures that can be decoded again may take this much memory before the least recently drawn
// are let go. The busiest screens (a level: landscape, space backdrop, models, particle copies, HUD; the
// options pages) draw from about 12 to 16 MB of them; the one being drawn is never let go, nor one drawn
// recently (kRecentPictures), so a busy screen goes over the budget rather than decode its own textures
// again, and what earlier screens left goes first.
constexpr size_t kReloadableTextureBudget = size_t(12) << 20;
// A texture drawn within this many pictures stays even past the budget: a busy level draws some textures
// only every other picture or so (explosions, bonuses), and decoding them again each time costs more than
// the memory they take.
constexpr uint64_t kRecentPictures = 60;
// A picture whose textures share less than a quarter (by size) with the last picture's, or that must
// make more than a quarter of its textures again, starts a new screen: the loading pictures after the
// menus, a level after its loading pictures, the menus after a level. What earlier screens drew then no
// longer counts as recent, so it goes first when the new screen's textures need the room.
constexpr size_t kNewScreenSharedPart = 4;
// Textures let go of add up to this much before their memory is given back to the system.
constexpr size_t kGiveBackAfter = size_t(8) << 20;

// The memory a texture object of these levels takes: four bytes a texel, a third more for a mip chain.
size_t textureBytes(const gl::LevelInfo& info) {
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
    void groupSolidMeshes(const RenderFrame& frame, std::vector<PlannedMesh>::iterator first,
                          std::vector<PlannedMesh>::iterator last);
    void drawMeshes(const RenderFrame& frame);
    const RangeInfo* rangeInView(const DrawMesh& mesh, const Mat4& viewProjection);
    bool cutDown(PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection);
    void uploadCutDownQuads();
    void orderBackdrops();
    static gl::CullChoice cullFor(const RangeInfo& range, const Mat4& mvp, const Mat4& modelView);
    void drawStream(const RenderFrame& frame);
    void ensureQuadIndices(size_t quads);
    void sliceRange(Geometry& geo, RangeInfo& range);
    void drawRange(const PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection);
    void present(bool direct);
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
    gl::Eye eye(const RenderFrame& frame) const;

    SDL_Window* window_ = nullptr;
    bool ownWindow_ = false;
    bool startedVideo_ = false;
    SDL_GLContext context_ = nullptr;
    DisplaySettings settings_;
    bool fullScreen_ = false;
    bool compressedTextures_ = false;

    gl::Program program_;       // discards see-through pixels
    gl::Program opaqueProgram_; // for draws whose every pixel is opaque: never discards
    gl::StreamProgram streamProgram_;
    StateCache state_;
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
    uint64_t frameNumber_ = 1;               // textures not drawn yet (0) are older than any picture
    uint64_t screenStart_ = 0;               // the first picture of the current screen
    std::vector<uint32_t> drawnNow_;         // the reloadable textures of this picture
    std::vector<uint32_t> drawnBefore_;      // and of the last picture that drew any
    std::vector<Geometry> geometries_;
    GLuint white_ = 0, repeatSampler_ = 0, clampSampler_ = 0, particleSampler_ = 0, levelSampler_ = 0;
    GLuint flatSampler_ = 0, magnifiedSampler_ = 0, letteringSampler_ = 0;
    GLuint streamVao_ = 0, streamBuffer_ = 0, quadIndices_ = 0;
    GLuint cutVao_ = 0, cutBuffer_ = 0; // flat quads drawn cut down to their visible part, this frame's
    size_t quadIndexCapacity_ = 0;
    size_t streamCapacity_ = 0, cutCapacity_ = 0;
    Target target_;
    PixelRect picture_;
    int surfaceWidth_ = 0, surfaceHeight_ = 0; // of the framebuffer being drawn
    bool hasPicture_ = false;
    bool windowFits_ = false; // the window's own buffers are good enough to draw into
    bool lastDirect_ = false; // the last picture went straight to the window
    RenderFrame lastFrame_;   // kept while lastDirect_, for screenshots
    RenderFrame uncovered_;   // what a picture covered by an overlay quad draws

    std::vector<uint32_t> order_;
    std::vector<const RangeInfo*> meshRanges_; // of the frame's meshes, the range each draws (null: none)
    std::vector<PlannedMesh> plan_;
    std::vector<QuadVertex> stream_;
    std::vector<float> cutVertices_; // mesh vertices of the cut-down quads, four each
    std::vector<GLuint> batchTextures_;
};

// The bound vertex array reads interleaved mesh vertices (position, normal, texture coordinate) from the
// bound array buffer.
void meshVertexLayout() {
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
void refillBoundBuffer(size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

// The C library's threshold for giving a large block a mapping of its own slides up as such blocks are
// freed, and a texture let go would then move every later picture, file and texture onto the heap,
// where the holes they leave stay resident. A fixed threshold keeps large blocks in mappings of their
// own, handed back to the system when freed; the rasteriser's per-draw blocks (64 KB) stay on the heap
// for reuse (with a sliding threshold, faulting fresh mappings in cost more than drawing).
void keepLargeBlocksOffTheHeap() {
#if defined(__GLIBC__)
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 256 << 10);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)done;
#endif
}

// A desktop-sized window over the whole display. It is first placed and sized to cover the display by
// itself: a desktop without a window manager (or one that ignores the request) leaves the window where
// and as large as it was, and the picture would be cut to it.
bool enterFullScreen(SDL_Window* window) {
    SDL_Rect bounds{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayBounds(display, &bounds) == 0) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
    }
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

GLuint makeSampler(GLint minFilter, GLint magFilter, GLint wrap) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    return sampler;
}

void requestCoreProfile() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A window (on most systems chosen when it is made) with a 24-bit depth buffer can be drawn into.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

bool GlRenderDevice::open(void* nativeWindow, const DisplaySettings& settings) {
    close();
    keepLargeBlocksOffTheHeap();
    settings_ = settings;
    if (!makeWindow(nativeWindow) || !makeContext() || !makeResources()) {
        close();
        return false;
    }
    if (settings.fullScreen) fullScreen_ = enterFullScreen(window_);
    if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0) SDL_GL_SetSwapInterval(0);
    return true;
}

bool GlRenderDevice::makeWindow(void* nativeWindow) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        startedVideo_ = true;
    }
    window_ = static_cast<SDL_Window*>(nativeWindow);
    if (window_) return true;
    // No platform window (a test or a tool): a hidden one of the picture's size.
    requestCoreProfile();
    window_ = SDL_CreateWindow("Nova Vanguard", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               std::max(1, settings_.width), std::max(1, settings_.height),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ownWindow_ = window_ != nullptr;
    return window_ != nullptr;
}

bool GlRenderDevice::makeContext() {
    requestCoreProfile();
    // The colour depth is a wish: drivers that cannot give it get a second try with their defaults.
    const bool deep = settings_.colorBits > 16;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, deep ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, deep ? 8 : 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, deep ? 8 : 5);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_GL_ResetAttributes();
        requestCoreProfile();
        context_ = SDL_GL_CreateContext(window_);
    }
    if (!context_) {
        nv::log(nv::Level::Error, "render", "no OpenGL 3.3 context: %s", SDL_GetError());
        return false;
    }
    if (SDL_GL_MakeCurrent(window_, context_) != 0 || epoxy_gl_version() < 33) {
        nv::log(nv::Level::Error, "render", "OpenGL 3.3 is not available");
        return false;
    }
    compressedTextures_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    const auto bits = [](GLenum attachment, GLenum size) {
        GLint value = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
        return value;
    };
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    windowFits_ = bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) >= 8 &&
                  bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) >= 8 &&
                  bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) >= 8 &&
                  bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= 24;
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

bool GlRenderDevice::makeResources() {
    std::string error;
    if (!gl::buildProgram(program_, false, error) || !gl::buildProgram(opaqueProgram_, true, error) ||
        !gl::buildProgram(streamProgram_, error)) {
        nv::log(nv::Level::Error, "render", "%s", error.c_str());
        return false;
    }
    state_.reset();
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    // Meshes and particles wrap, as texture addressing did by default; overlay quads (fonts, sprites)
    // clamp so that a glyph never picks up its neighbour across the atlas edge.
    repeatSampler_ = makeSampler(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT);
    clampSampler_ = makeSampler(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE);
    // Overlay quads drawn at about their texture's size or larger: filtered, from the first level alone.
    flatSampler_ = makeSampler(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    // Glyphs drawn smaller than baked (the small prints): filtered between the two nearest levels, so
    // that no glyph jumps to a level where its strokes melt together, and biased half a level toward the
    // sharper one, since letters suffer more from blur than from the little aliasing this lets in.
    letteringSampler_ = makeSampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    glSamplerParameterf(letteringSampler_, GL_TEXTURE_LOD_BIAS, kLetteringLodBias);
    // Meshes whose texture is magnified all over: filtered, from the first level alone, wrapped.
    magnifiedSampler_ = makeSampler(GL_LINEAR, GL_LINEAR, GL_REPEAT);
    // One chosen level, unfiltered: particles (clamped) and small distant models (wrapped).
    particleSampler_ = makeSampler(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
    levelSampler_ = makeSampler(GL_NEAREST, GL_NEAREST, GL_REPEAT);

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamBuffer_);
    glGenBuffers(1, &quadIndices_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    const auto stride = GLsizei(sizeof(QuadVertex));
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(QuadVertex, position));
    glEnableVertexAttribArray(gl::kTexCoord);
    glVertexAttribPointer(gl::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, uv));
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, color));
    // Cut-down quads: mesh vertices, indexed by the quad indices.
    glGenVertexArrays(1, &cutVao_);
    glGenBuffers(1, &cutBuffer_);
    glBindVertexArray(cutVao_);
    glBindBuffer(GL_ARRAY_BUFFER, cutBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    meshVertexLayout();
    glBindVertexArray(0);
    quadIndexCapacity_ = 0;
    streamCapacity_ = cutCapacity_ = 0;
    glVertexAttrib4f(gl::kColor, 1, 1, 1, 1); // meshes have no vertex colours: the material alone counts
    glDisable(GL_CULL_FACE); // models come in either winding; sprites are seen from both sides
    glDepthFunc(GL_LEQUAL);
    return glGetError() == GL_NO_ERROR;
}

void GlRenderDevice::releaseResources() {
    for (GLuint t : textures_)
        if (t) glDeleteTextures(1, &t);
    for (const std::vector<LevelSet>* sets : {&levels_, &particleCopies_})
        for (const LevelSet& set : *sets)
            for (size_t i = set.ownsFirst ? 0 : 1; i < set.ids.size(); ++i)
                glDeleteTextures(1, &set.ids[i]);
    for (const Geometry& g : geometries_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vertexBuffer);
        glDeleteBuffers(1, &g.indexBuffer);
    }
    glDeleteTextures(1, &white_);
    glDeleteSamplers(1, &repeatSampler_);
    glDeleteSamplers(1, &clampSampler_);
    glDeleteSamplers(1, &flatSampler_);
    glDeleteSamplers(1, &magnifiedSampler_);
    glDeleteSamplers(1, &letteringSampler_);
    glDeleteSamplers(1, &particleSampler_);
    glDeleteSamplers(1, &levelSampler_);
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteBuffers(1, &quadIndices_);
    glDeleteVertexArrays(1, &cutVao_);
    glDeleteBuffers(1, &cutBuffer_);
    glDeleteFramebuffers(1, &target_.framebuffer);
    glDeleteRenderbuffers(1, &target_.color);
    glDeleteRenderbuffers(1, &target_.depth);
    gl::destroyProgram(program_);
    gl::destroyProgram(opaqueProgram_);
    gl::destroyProgram(streamProgram_);
}

void GlRenderDevice::close() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        releaseResources();
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_ && fullScreen_) SDL_SetWindowFullscreen(window_, 0);
    if (ownWindow_) SDL_DestroyWindow(window_);
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context_ = nullptr;
    window_ = nullptr;
    ownWindow_ = startedVideo_ = fullScreen_ = hasPicture_ = windowFits_ = lastDirect_ = false;
    lastFrame_ = RenderFrame{};
    textures_.clear();
    translucent_.clear();
    opaque_.clear();
    levels_.clear();
    particleCopies_.clear();
    reloadable_.clear();
    reloadableBytes_ = letGoBytes_ = 0;
    frameNumber_ = 1;
    screenStart_ = 0;
    drawnNow_.clear();
    drawnBefore_.clear();
    geometries_.clear();
    lettering_.clear();
    visible_.clear();
    white_ = repeatSampler_ = clampSampler_ = flatSampler_ = magnifiedSampler_ = letteringSampler_ =
        particleSampler_ = levelSampler_ = streamVao_ = streamBuffer_ = quadIndices_ = cutVao_ = cutBuffer_ =
            0;
    target_ = Target{};
}

uint32_t GlRenderDevice::createTexture(const TextureData& texture) {
    if (!context_) return 0;
    const GLuint id = gl::uploadTexture(texture, compressedTextures_);
    state_.reset();
    if (!id) return 0;
    textures_.push_back(id);
    translucent_.push_back(hasTranslucentPixels(texture));
    // DXT1 blocks may hold fully see-through pixels even where no pixel is half see-through.
    opaque_.push_back(texture.format == TextureData::Format::RGBA8 && !translucent_.back());
    lettering_.push_back(texture.lettering);
    visible_.push_back(gl::visibleTexels(texture));
    levels_.push_back({gl::levelInfo(id), {id}, false});
    particleCopies_.push_back({});
    reloadable_.push_back({});
    state_.reset();
    return uint32_t(textures_.size());
}

uint32_t GlRenderDevice::createReloadableTexture(const TextureData& texture, TextureSource source) {
    // Room is made before the upload, so that the texture and the ones it displaces are never resident
    // together.
    if (source) {
        const int levels = gl::wantedMipLevels(texture.mipLevels, texture.width, texture.height);
        letGoOverBudget(textureBytes({texture.width, texture.height, levels}));
    }
    const uint32_t handle = createTexture(texture);
    if (!handle || !source) return handle;
    Reloadable& r = reloadable_[handle - 1];
    r.source = std::move(source);
    r.bytes = textureBytes(levels_[handle - 1].info);
    reloadableBytes_ += r.bytes;
    // Loading makes every menu screen's pictures at once; most wait long before they are drawn.
    letGoOverBudget();
    giveBackFreedMemory();
    return handle;
}

// Marks the textures the frame draws as used now, lets go of others over the budget, and makes again
// those of the frame that were let go.
void GlRenderDevice::prepareTextures(const RenderFrame& frame) {
    drawnNow_.clear();
    const auto touch = [this](uint32_t handle) {
        if (handle < 1 || handle > reloadable_.size() || !reloadable_[handle - 1].source) return;
        if (reloadable_[handle - 1].lastDrawn != frameNumber_) drawnNow_.push_back(handle);
        reloadable_[handle - 1].lastDrawn = reloadable_[handle - 1].lastSeen = frameNumber_;
    };
    // A mesh that draws nothing (shown but wholly off the screen: models waiting out of sight, menu
    // panels slid away) keeps its texture as it is: resident if it is, let go if it was. It does not
    // count toward the picture's screen, and it keeps its texture only while that was seen on this
    // screen: a level left shown behind the menus' camera lets its textures go when the menus need room.
    const Mat4 viewProjection = gl::multiply(frame.projection, frame.view);
    meshRanges_.resize(frame.meshes.size());
    for (size_t i = 0; i < frame.meshes.size(); ++i) {
        meshRanges_[i] = rangeInView(frame.meshes[i], viewProjection);
        if (meshRanges_[i]) touch(frame.meshes[i].texture);
    }
    for (const ParticleBatch& batch : frame.particles)
        touch(batch.texture);
    for (const DrawQuad& quad : frame.overlay)
        touch(quad.texture);
    noticeNewScreen();
    for (size_t i = 0; i < frame.meshes.size(); ++i) {
        const uint32_t handle = frame.meshes[i].texture;
        if (!meshRanges_[i] && handle >= 1 && handle <= reloadable_.size() &&
            reloadable_[handle - 1].bytes > 0 && reloadable_[handle - 1].lastSeen >= screenStart_)
            reloadable_[handle - 1].lastDrawn = frameNumber_;
    }
    letGoOverBudget();
    for (size_t i = 0; i < frame.meshes.size(); ++i)
        if (meshRanges_[i]) useTexture(frame.meshes[i].texture);
    for (const ParticleBatch& batch : frame.particles)
        useTexture(batch.texture);
    for (const DrawQuad& quad : frame.overlay)
        useTexture(quad.texture);
}

// Starts a new screen when this picture's reloadable textures share less than a quarter of the last
// picture's by size, or when more than a quarter of them must be made again: a screen that arrives
// while the last one is still on view (the main menu coming back over a level that is over) shares
// much with the picture before, but brings most of its own textures back at once. A picture drawing
// none (a wipe, a text alone) neither starts one nor counts as the last picture.
void GlRenderDevice::noticeNewScreen() {
    if (drawnNow_.empty()) return;
    size_t before = 0, shared = 0;
    for (uint32_t handle : drawnBefore_) {
        const size_t bytes = textureBytes(levels_[handle - 1].info);
        before += bytes;
        if (reloadable_[handle - 1].lastDrawn == frameNumber_) shared += bytes;
    }
    size_t now = 0, missing = 0;
    for (uint32_t handle : drawnNow_) {
        const size_t bytes = textureBytes(levels_[handle - 1].info);
        now += bytes;
        if (!textures_[handle - 1]) missing += bytes;
    }
    if (shared * kNewScreenSharedPart < before || missing * kNewScreenSharedPart > now)
        screenStart_ = frameNumber_;
    drawnBefore_.swap(drawnNow_);
}

bool GlRenderDevice::drawnRecently(const Reloadable& r) const {
    return r.lastDrawn != 0 && r.lastDrawn >= screenStart_ && r.lastDrawn + kRecentPictures >= frameNumber_;
}

// Makes a texture that was let go again from its source (same size and levels as before), letting go of
// others first when it would take the resident ones past the budget.
void GlRenderDevice::useTexture(uint32_t handle) {
    if (handle < 1 || handle > textures_.size() || textures_[handle - 1]) return;
    Reloadable& r = reloadable_[handle - 1];
    letGoOverBudget(textureBytes(levels_[handle - 1].info));
    const std::optional<TextureData> image = r.source ? r.source() : std::nullopt;
    const GLuint id = image ? gl::uploadTexture(*image, compressedTextures_) : 0;
    state_.reset();
    if (!id) return; // drawn white, as a texture that failed to load
    textures_[handle - 1] = id;
    visible_[handle - 1] = gl::visibleTexels(*image); // the file may have changed meanwhile
    LevelSet& set = levels_[handle - 1];
    set.info = gl::levelInfo(id);
    set.ids = {id};
    set.copied = false;
    r.bytes = textureBytes(set.info);
    reloadableBytes_ += r.bytes;
}

// Lets go of the least recently drawn reloadable textures, never one drawn recently (in the last
// kRecentPictures pictures of the current screen), until the resident ones and `incoming` more fit the
// budget.
void GlRenderDevice::letGoOverBudget(size_t incoming) {
    const auto fits = [&] { return reloadableBytes_ + incoming <= kReloadableTextureBudget; };
    if (fits()) return;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < reloadable_.size(); ++i)
        if (reloadable_[i].bytes > 0 && !drawnRecently(reloadable_[i])) candidates.push_back(i);
    // Earlier screens' textures go first, then those never drawn yet (made for what is to come: a level
    // being built), then the least recently drawn.
    const auto order = [this](size_t i) {
        const uint64_t last = reloadable_[i].lastDrawn;
        return std::pair{last == 0 || last >= screenStart_, last};
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](size_t a, size_t b) { return order(a) < order(b); });
    for (size_t i : candidates) {
        if (fits()) break;
        letGo(i);
    }
}

void GlRenderDevice::letGo(size_t index) {
    LevelSet& set = levels_[index];
    for (size_t i = 1; i < set.ids.size(); ++i)
        glDeleteTextures(1, &set.ids[i]);
    set.ids = {0};
    set.copied = false;
    LevelSet& particles = particleCopies_[index];
    for (size_t i = particles.ownsFirst ? 0 : 1; i < particles.ids.size(); ++i)
        glDeleteTextures(1, &particles.ids[i]);
    particles = {};
    glDeleteTextures(1, &textures_[index]);
    textures_[index] = 0;
    reloadableBytes_ -= reloadable_[index].bytes;
    letGoBytes_ += reloadable_[index].bytes;
    reloadable_[index].bytes = 0;
    state_.reset();
}

// Copies made of a reloadable texture count toward the budget with it.
void GlRenderDevice::countCopies(uint32_t handle, const gl::LevelInfo& copy) {
    if (handle < 1 || handle > reloadable_.size() || !reloadable_[handle - 1].source) return;
    const size_t bytes = textureBytes(copy);
    reloadable_[handle - 1].bytes += bytes;
    reloadableBytes_ += bytes;
}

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
    geo.vertices = g.vertices;
    geo.indices = g.indices;
    geometries_.push_back(std::move(geo));
    return uint32_t(geometries_.size());
}

GLuint GlRenderDevice::textureId(uint32_t handle) const {
    return handle >= 1 && handle <= textures_.size() && textures_[handle - 1] ? textures_[handle - 1]
                                                                              : white_;
}

// Level n of the set, its copies made on first use (the nearest level made when some could not be).
// The copies of a texture's smaller levels take a third of its first level again; the owner's handle
// counts them toward the texture budget.
GLuint GlRenderDevice::levelTexture(LevelSet& set, int level, uint32_t owner) {
    if (level > 0 && !set.copied) {
        const std::vector<GLuint> copies = gl::makeLevelCopies(set.ids[0], set.info.levels);
        set.ids.insert(set.ids.end(), copies.begin(), copies.end());
        set.copied = true;
        for (size_t n = 1; n <= copies.size(); ++n)
            countCopies(owner, {std::max(1, set.info.width >> n), std::max(1, set.info.height >> n), 1});
        state_.reset();
    }
    return set.ids[size_t(std::clamp(level, 0, int(set.ids.size()) - 1))];
}

// The particle copy of a texture with its levels, made on first use; null for a missing texture.
LevelSet* GlRenderDevice::particleLevels(uint32_t handle) {
    if (handle < 1 || handle > textures_.size() || !textures_[handle - 1]) return nullptr;
    LevelSet& set = particleCopies_[handle - 1];
    if (set.ids.empty()) {
        const GLuint copy = gl::makeParticleCopy(textures_[handle - 1]);
        if (copy) {
            set.info = gl::levelInfo(copy);
            set.ids = {copy};
            set.ownsFirst = true;
            countCopies(handle, set.info);
        } else { // unreadable: the texture itself, at full size only
            set.info = levels_[handle - 1].info;
            set.info.levels = 1;
            set.ids = {textures_[handle - 1]};
            set.copied = true;
        }
        state_.reset();
    }
    return &set;
}

gl::Eye GlRenderDevice::eye(const RenderFrame& frame) const {
    return {gl::multiply(frame.projection, frame.view), float(picture_.height) * 0.5f};
}

// Makes the target the drawing size (the chosen resolution). False when it cannot be made.
bool GlRenderDevice::prepareTarget() {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    const int width = std::clamp(settings_.width, 1, std::max(1, int(maxSize)));
    const int height = std::clamp(settings_.height, 1, std::max(1, int(maxSize)));
    picture_ = gl::fitPicture(width, height);
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    if (width == target_.width && height == target_.height) return true;
    if (!target_.framebuffer) {
        glGenFramebuffers(1, &target_.framebuffer);
        glGenRenderbuffers(1, &target_.color);
        glGenRenderbuffers(1, &target_.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, target_.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        target_.width = target_.height = 0;
        return false;
    }
    target_.width = width;
    target_.height = height;
    return true;
}

// Straight into the window only when that gives the very picture the target would: a drawable of
// exactly the drawing size.
bool GlRenderDevice::drawsDirect() const {
    if (!windowFits_) return false;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return width == settings_.width && height == settings_.height;
}

// Takes the window's drawable size; false when there is nothing to draw into (a zero-sized window).
bool GlRenderDevice::prepareWindow() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return false;
    picture_ = gl::fitPicture(width, height);
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    return true;
}

// Clears the bars black and the picture to the given colour, and leaves the viewport on the picture.
void GlRenderDevice::beginPicture(const float clear[3], GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    state_.depthWrite(true); // depth clears only reach the buffer while writing is on
    glDisable(GL_SCISSOR_TEST);
    if (picture_.width != surfaceWidth_ || picture_.height != surfaceHeight_) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(picture_.x, picture_.y, picture_.width, picture_.height);
    glViewport(picture_.x, picture_.y, picture_.width, picture_.height);
    glClearColor(clear[0], clear[1], clear[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderDevice::draw(const RenderFrame& frame) {
    if (!context_) return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return; // nothing to show it in (a minimised window)
    const bool direct = drawsDirect();
    if (!(direct ? prepareWindow() : prepareTarget())) return;
    ++frameNumber_;
    drawPicture(frame, direct ? 0 : target_.framebuffer);
    present(direct);
    if (direct) lastFrame_ = frame;
    lastDirect_ = direct;
}

void GlRenderDevice::drawPicture(const RenderFrame& whole, GLuint framebuffer) {
    const RenderFrame& frame = uncovered(whole);
    prepareTextures(frame);
    giveBackFreedMemory();
    beginPicture(frame.clearColor, framebuffer);
    glUseProgram(program_.id);
    drawMeshes(frame);
    drawStream(frame);
    glDisable(GL_SCISSOR_TEST);
}

// An opaque overlay quad over the whole picture (a loading picture) hides everything drawn before it:
// the scene, the particles and the overlay quads before it. The frame without them, or the frame itself
// when nothing covers it.
const RenderFrame& GlRenderDevice::uncovered(const RenderFrame& frame) {
    size_t cover = frame.overlay.size();
    for (size_t q = frame.overlay.size(); q-- > 0;) {
        const DrawQuad& quad = frame.overlay[q];
        const bool opaque =
            quad.texture == 0 || (quad.texture <= opaque_.size() && opaque_[quad.texture - 1]);
        if (opaque && quad.color[3] >= 1 && std::min(quad.x0, quad.x1) <= -16 &&
            std::max(quad.x0, quad.x1) >= 16 && std::min(quad.y0, quad.y1) <= -12 &&
            std::max(quad.y0, quad.y1) >= 12) {
            cover = q;
            break;
        }
    }
    if (cover == frame.overlay.size()) return frame;
    uncovered_.view = frame.view;
    uncovered_.projection = frame.projection;
    std::copy(std::begin(frame.cameraPosition), std::end(frame.cameraPosition), uncovered_.cameraPosition);
    std::copy(std::begin(frame.clearColor), std::end(frame.clearColor), uncovered_.clearColor);
    uncovered_.meshes.clear();
    uncovered_.particles.clear();
    uncovered_.overlay.assign(frame.overlay.begin() + std::ptrdiff_t(cover), frame.overlay.end());
    return uncovered_;
}

// Large textures go back to the system as they are let go (see keepLargeBlocksOffTheHeap); small ones
// live on the heap. Once a good deal has been let go (a screen's textures making room for the next
// screen's), the heap's free pages go back too instead of staying resident until reused.
void GlRenderDevice::giveBackFreedMemory() {
    if (letGoBytes_ < kGiveBackAfter) return;
    letGoBytes_ = 0;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The range of its geometry a mesh draws, or null when it draws nothing: no such geometry or range, or a
// model wholly off the screen, whose every vertex the rasteriser would shade only to clip it away.
const RangeInfo* GlRenderDevice::rangeInView(const DrawMesh& mesh, const Mat4& viewProjection) {
    if (mesh.geometry < 1 || mesh.geometry > geometries_.size()) return nullptr;
    Geometry& geo = geometries_[mesh.geometry - 1];
    if (mesh.firstIndex >= geo.indexCount || mesh.indexCount == 0) return nullptr;
    RangeInfo& range =
        geo.range(mesh.firstIndex, std::min(mesh.indexCount, geo.indexCount - mesh.firstIndex));
    if (!range.sliced) sliceRange(geo, range);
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
        item.range = meshRanges_[i]; // found by prepareTextures for this picture
        if (!item.range) continue;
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
        if (!cutDown(item, mesh, camera.viewProjection)) continue; // not one of its pixels can show
        plan_.push_back(item);
    }
    // A run of solid meshes may be drawn in any order, whatever their priorities: each hides what lies
    // behind it whenever that is drawn. Scenery (drawn first by priority) then comes after the models
    // in front of it, and the rasteriser textures none of what they hide.
    for (size_t first = 0; first < plan_.size();) {
        size_t last = first + 1;
        if (plan_[first].solid)
            while (last < plan_.size() && plan_[last].solid)
                ++last;
        groupSolidMeshes(frame, plan_.begin() + std::ptrdiff_t(first), plan_.begin() + std::ptrdiff_t(last));
        first = last;
    }
    orderBackdrops();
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

// A flat quad whose texture is see-through around a visible part is drawn as the smaller quad that spans
// that part (its corners go to cutVertices_): every pixel left out would have been discarded. False when
// no pixel of the quad can show at all.
bool GlRenderDevice::cutDown(PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection) {
    if (!item.range->quad || mesh.texture < 1 || mesh.texture > visible_.size()) return true;
    const gl::VisibleTexels& visible = visible_[mesh.texture - 1];
    if (visible.whole()) return true;
    const gl::FlatQuad& quad = *item.range->quad;
    const float density = gl::texelsPerPixel(quad, gl::multiply(viewProjection, mesh.world), picture_.width,
                                             picture_.height, visible.width, visible.height);
    const gl::UvRect rect = gl::drawnRect(visible, quad, density);
    if (rect.empty()) return false;
    if (rect.u0 <= quad.u0 && rect.v0 <= quad.v0 && rect.u1 >= quad.u1 && rect.v1 >= quad.v1) return true;
    item.cutDown = int32_t(cutVertices_.size() / kVertexFloats);
    const std::array<float, 32> corners = gl::quadCorners(quad, rect);
    cutVertices_.insert(cutVertices_.end(), corners.begin(), corners.end());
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
    size_t using_ = 2; // none yet

    for (size_t i = 0; i < plan_.size(); ++i) {
        const PlannedMesh& item = plan_[i];
        const DrawMesh& mesh = frame.meshes[item.mesh];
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
        state_.blend(item.blend, blendMode(mesh.srcBlend, mesh.dstBlend));
        state_.depth(mesh.depthTest, mesh.depthWrite);
        state_.cull(item.solid ? cullFor(*item.range, mvp, gl::multiply(frame.view, mesh.world))
                               : gl::CullChoice{});
        state_.bias(mesh.zBias, item.tie);
        state_.texture(item.texture);
        state_.sampler(item.sampler);
        if (item.cutDown >= 0) {
            state_.vertexArray(cutVao_);
            glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, item.cutDown);
            continue;
        }
        state_.vertexArray(geometries_[mesh.geometry - 1].vao);
        drawRange(item, mesh, viewProjection);
    }
    state_.bias(0);
    state_.cull({});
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

// Splits a large range into slices whose indices go after the geometry's own in its index buffer.
void GlRenderDevice::sliceRange(Geometry& geo, RangeInfo& range) {
    range.sliced = true;
    if (range.count / 3 <= kSliceTriangles) return;
    std::vector<uint32_t> reordered;
    const std::vector<gl::Slice> slices =
        gl::sliceTriangles(geo.vertices.data(), kVertexFloats, geo.indices.data() + range.first, range.count,
                           kSliceTriangles, reordered);
    const auto base = uint32_t(geo.indices.size());
    geo.indices.insert(geo.indices.end(), reordered.begin(), reordered.end());
    for (const gl::Slice& slice : slices)
        range.slices.push_back({base + slice.first, slice.count,
                                gl::measureRange(geo.vertices.data(), kVertexFloats, kUvOffset,
                                                 geo.indices.data() + base + slice.first, slice.count)});
    state_.vertexArray(geo.vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(geo.indices.size() * sizeof(uint32_t)),
                 geo.indices.data(), GL_STATIC_DRAW);
}

// Draws a planned mesh's range: whole, or the slices of it that can show, consecutive ones in one draw.
void GlRenderDevice::drawRange(const PlannedMesh& item, const DrawMesh& mesh, const Mat4& viewProjection) {
    const RangeInfo& range = *item.range;
    if (range.slices.empty()) {
        glDrawElements(GL_TRIANGLES, GLsizei(item.count), GL_UNSIGNED_INT,
                       (void*)(size_t(mesh.firstIndex) * 4));
        return;
    }
    uint32_t first = 0, count = 0;
    const auto flush = [&] {
        if (count > 0)
            glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, (void*)(size_t(first) * 4));
        count = 0;
    };
    for (const RangeInfo::Slice& slice : range.slices) {
        if (gl::outsideView(slice.shape, mesh.world, viewProjection)) {
            flush();
            continue;
        }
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

// Particles and overlay quads share one vertex buffer filled once per frame: each particle batch is one
// draw, and consecutive overlay quads with the same texture are one draw.
void GlRenderDevice::drawStream(const RenderFrame& frame) {
    // Each batch's texture level, chosen (and copies made) before any state is set. Consecutive batches
    // of one texture share the level of their largest particle: a change of texture costs the rasteriser
    // more than sampling a larger level does.
    batchTextures_.clear();
    const gl::Eye camera = eye(frame);
    const std::vector<ParticleBatch>& batches = frame.particles;
    for (size_t first = 0; first < batches.size();) {
        size_t last = first + 1;
        while (last < batches.size() && batches[last].texture == batches[first].texture)
            ++last;
        LevelSet* set = particleLevels(batches[first].texture);
        GLuint texture = white_;
        if (set) {
            float pixels = 0;
            for (size_t b = first; b < last; ++b)
                pixels = std::max(pixels, gl::largestParticlePixels(batches[b].particles, camera));
            const int side = std::max(set->info.width, set->info.height);
            texture =
                levelTexture(*set, gl::particleLevel(pixels, side, set->info.levels), batches[first].texture);
        }
        batchTextures_.insert(batchTextures_.end(), last - first, texture);
        first = last;
    }
    stream_.clear();
    const gl::Billboard axes = gl::billboardAxes(frame.view);
    for (const ParticleBatch& batch : frame.particles)
        for (const Particle& p : batch.particles)
            gl::appendParticleQuad(stream_, p, axes);
    const size_t particleQuads = stream_.size() / 4;
    for (const DrawQuad& quad : frame.overlay)
        gl::appendOverlayQuad(stream_, quad);
    const size_t quads = std::min<size_t>(stream_.size() / 4, kMaxQuadsPerDraw);
    if (quads == 0) return;

    ensureQuadIndices(quads);
    state_.vertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    refillBoundBuffer(streamCapacity_, stream_.data(), quads * 4 * sizeof(QuadVertex));

    glUseProgram(streamProgram_.id);
    const auto drawQuads = [&](size_t first, size_t count) {
        if (count == 0) return;
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT,
                       (void*)(first * 6 * sizeof(uint32_t)));
    };

    const Mat4 viewProjection = gl::multiply(frame.projection, frame.view);
    glUniformMatrix4fv(streamProgram_.mvp, 1, GL_FALSE, viewProjection.m);
    state_.sampler(particleSampler_);
    state_.depth(true, false);
    // Consecutive batches of one texture and blend mode are one draw: their quads lie one after another.
    size_t first = 0;
    for (size_t b = 0; b < frame.particles.size();) {
        const bool additive = frame.particles[b].additive;
        size_t quadsInRun = 0, end = b;
        for (; end < frame.particles.size() && frame.particles[end].additive == additive &&
               batchTextures_[end] == batchTextures_[b];
             ++end)
            quadsInRun += frame.particles[end].particles.size();
        const size_t count = std::min(quadsInRun, quads - std::min(first, quads));
        state_.blend(true, additive ? BlendMode{GL_SRC_ALPHA, GL_ONE}
                                    : BlendMode{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
        state_.texture(batchTextures_[b]);
        drawQuads(first, count);
        first += quadsInRun;
        b = end;
    }

    const Mat4 identity;
    glUniformMatrix4fv(streamProgram_.mvp, 1, GL_FALSE, identity.m);
    state_.depth(false, false);
    state_.blend(true, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    // A run that shrinks none of its texture so far that mipmapping would pick a smaller level looks
    // the same sampled from the first level alone, and the rasteriser need not work out levels.
    size_t runStart = particleQuads;
    bool shrunk = false;
    for (size_t q = particleQuads; q < quads; ++q) {
        const DrawQuad& quad = frame.overlay[q - particleQuads];
        const uint32_t texture = quad.texture;
        if (texture >= 1 && texture <= levels_.size()) {
            const gl::LevelInfo& info = levels_[texture - 1].info;
            shrunk =
                shrunk || gl::overlayShrinks(quad, info.width, info.height, picture_.width, picture_.height);
        }
        const bool last = q + 1 == quads;
        if (!last && frame.overlay[q + 1 - particleQuads].texture == texture) continue;
        state_.texture(textureId(texture));
        const bool glyphs = texture >= 1 && texture <= lettering_.size() && lettering_[texture - 1];
        state_.sampler(!shrunk ? flatSampler_ : glyphs ? letteringSampler_ : clampSampler_);
        drawQuads(runStart, q + 1 - runStart);
        runStart = q + 1;
        shrunk = false;
    }
}

void GlRenderDevice::present(bool direct) {
    hasPicture_ = true;
    if (direct) {
        SDL_GL_SwapWindow(window_);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const PixelRect to = gl::fitPicture(width, height);
    const PixelRect& from = picture_;
    glViewport(0, 0, width, height);
    if (to.width != width || to.height != height) { // the bars
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const bool same = to.width == from.width && to.height == from.height;
    glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                      to.y + to.height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
}

// The refresh rate of the window's display (60 Hz when the display does not say).
double GlRenderDevice::syncPeriod() const {
    if (!context_ || !settings_.vsync) return 0;
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    const int rate =
        SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return 1.0 / rate;
}

void GlRenderDevice::wipe(float r, float g, float b) {
    RenderFrame empty;
    empty.clearColor[0] = r;
    empty.clearColor[1] = g;
    empty.clearColor[2] = b;
    draw(empty);
}

bool GlRenderDevice::screenshot(const std::string& pngPath) {
    if (!context_ || !hasPicture_) return false;
    if (lastDirect_) {
        if (!prepareTarget()) return false;
        drawPicture(lastFrame_, target_.framebuffer);
    }
    const int width = target_.width, height = target_.height;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL reads the bottom row first; the file wants the top row first.
    std::vector<uint8_t> topFirst(pixels.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row), row,
                    topFirst.begin() + std::ptrdiff_t(size_t(y) * row));
    return gl::writePng(pngPath, width, height, topFirst);
}

} // namespace

std::unique_ptr<RenderDevice> makeGlRenderDevice() {
    return std::make_unique<GlRenderDevice>();
}

} // namespace eng
