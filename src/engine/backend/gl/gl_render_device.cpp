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
#include <SDL.h>
#include <epoxy/gl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gl_render_device.h"
#include "log/log.h"
#include "png_write.h"

namespace eng {

namespace {

constexpr float kLetteringLodBias = -0.5f;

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

// Clears the parts of a surface of width x height outside the picture black: the bars on its two sides,
// or above and below it. Only they: clearing the whole of a full-screen surface cost about a sixth of a
// core at 60 pictures a second, the picture then being drawn over most of it again.
void clearBars(int width, int height, const gl::PixelRect& picture) {
    if (picture.width == width && picture.height == height) return;
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    const auto clear = [](int x, int y, int w, int h) {
        if (w <= 0 || h <= 0) return;
        glScissor(x, y, w, h);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    clear(0, 0, picture.x, height);
    clear(picture.x + picture.width, 0, width - picture.x - picture.width, height);
    clear(picture.x, 0, picture.width, picture.y);
    clear(picture.x, picture.y + picture.height, picture.width, height - picture.y - picture.height);
    glDisable(GL_SCISSOR_TEST);
}

void requestCoreProfile() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A window (on most systems chosen when it is made) with a 24-bit depth buffer can be drawn into.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

} // namespace

bool sizeTarget(Target& target, int width, int height) {
    if (!target.framebuffer) {
        glGenFramebuffers(1, &target.framebuffer);
        glGenRenderbuffers(1, &target.color);
        glGenRenderbuffers(1, &target.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, target.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    target.width = complete ? width : 0;
    target.height = complete ? height : 0;
    return complete;
}

void deleteTarget(Target& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.color) glDeleteRenderbuffers(1, &target.color);
    if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    target = Target{};
}

bool GlRenderDevice::open(void* nativeWindow, const DisplaySettings& settings) {
    close();
    keepLargeBlocksOffTheHeap();
    settings_ = settings;
    trial_.configure();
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
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Only a software rasteriser's pictures are timed (with a GPU the wait would cost what it measures),
    // and only they go to half scale by themselves.
    const bool software =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                     std::strstr(renderer, "Software Rasterizer"));
    const gl::SceneDetail detail = gl::sceneDetailFrom(std::getenv("NV_SCENE_DETAIL"));
    sceneScale_ =
        gl::SceneScale(detail == gl::SceneDetail::Auto && !software ? gl::SceneDetail::Full : detail);
    timesScene_ = software && detail == gl::SceneDetail::Auto;
    packInvert_ = epoxy_has_gl_extension("GL_MESA_pack_invert");
    // On X the window's own surface reaches the display in shared memory, as the swap's buffer does;
    // elsewhere nothing says it is cheap, and the blit stays.
    const char* video = SDL_GetCurrentVideoDriver();
    softwareRaster_ = software && video && std::strcmp(video, "x11") == 0;
    // The window's own surface (presentBySoftware) is its pixels in memory, not a renderer's texture.
    if (softwareRaster_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    // Particles are drawn as sprites where the rasteriser draws points of their size; as quads without.
    largestSprite_ = 0;
    if (gl::buildProgram(spriteProgram_, error)) {
        GLfloat sizes[2] = {0, 0};
        glGetFloatv(GL_POINT_SIZE_RANGE, sizes);
        largestSprite_ = sizes[1];
        glEnable(GL_PROGRAM_POINT_SIZE);
    } else {
        nv::log(nv::Level::Warn, "render", "particles drawn as quads: %s", error.c_str());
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
    releaseSceneCopy();
    releasePrefixCopy();
    releaseTarget();
    deleteTarget(halfScene_);
    gl::destroyProgram(program_);
    gl::destroyProgram(opaqueProgram_);
    gl::destroyProgram(streamProgram_);
    gl::destroyProgram(spriteProgram_);
}

void GlRenderDevice::close() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        trial_.report();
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
    heapCheckedAt_ = 0;
    screenStart_ = 0;
    drawnNow_.clear();
    drawnBefore_.clear();
    geometries_.clear();
    lettering_.clear();
    visible_.clear();
    white_ = repeatSampler_ = clampSampler_ = flatSampler_ = magnifiedSampler_ = letteringSampler_ =
        particleSampler_ = levelSampler_ = streamVao_ = streamBuffer_ = quadIndices_ = cutVao_ = cutBuffer_ =
            0;
    target_ = sceneCopy_ = Target{};
    keptScene_ = RenderFrame{};
    sceneCopied_ = false;
    lastPlan_ = keptPrefix_ = PlanRecord{};
    prefixCopy_ = Target{};
    prefixCopied_ = prefixThroughTarget_ = false;
}

gl::Eye GlRenderDevice::eye(const RenderFrame& frame) const {
    return {gl::multiply(frame.projection, frame.view), float(picture_.height) * 0.5f};
}

void GlRenderDevice::releaseTarget() {
    if (!target_.framebuffer) return;
    deleteTarget(target_);
    state_.reset();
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
    return sizeTarget(target_, width, height);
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
    clearBars(surfaceWidth_, surfaceHeight_, picture_);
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
    const bool direct = drawsDirect() && !prefixThroughTarget_;
    // A window drawn into directly needs no target: one made for a question's kept scene, or for a
    // screenshot, is let go rather than kept for the rest of the run (two pictures' worth of memory).
    if (direct && target_.framebuffer) releaseTarget();
    if (!(direct ? prepareWindow() : prepareTarget())) return;
    ++frameNumber_;
    trial_.begin();
    const uint64_t start = SDL_GetPerformanceCounter();
    worldDrawn_ = false;
    drawPicture(frame, direct ? 0 : target_.framebuffer);
    present(direct);
    // A software rasteriser's swap returns once its threads have drawn the picture and it is copied out.
    if (timesScene_ && worldDrawn_)
        timeWorld(double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency()));
    trial_.end();
    if (direct) lastFrame_ = frame;
    lastDirect_ = direct;
}

// One picture of the world took `seconds`, from the start of its drawing to the end of its showing.
void GlRenderDevice::timeWorld(double seconds) {
    const bool wasHalf = sceneScale_.half();
    sceneScale_.picture(seconds, syncPeriod() > 0 ? syncPeriod() : 1.0 / 60);
    if (sceneScale_.half() != wasHalf)
        nv::log(nv::Level::Info, "render",
                sceneScale_.half() ? "the world is drawn at half scale: its pictures miss the refresh"
                                   : "the world is drawn at full scale again");
}

void GlRenderDevice::drawPicture(const RenderFrame& whole, GLuint framebuffer) {
    const RenderFrame& frame = uncovered(whole);
    // A scene drawn as in the last picture is drawn once more and its pixels kept; from then on, while
    // it stays the same (the game paused), the kept pixels are copied and only the
    // overlay is drawn over them.
    const bool same = !trial_.undone(gl::Change::KeptScene) && gl::sameScene(frame, keptScene_);
    // A picture's worth of memory, for a scene that is gone: let go before this scene's textures come.
    if (!same) releaseSceneCopy();
    prepareTextures(frame);
    giveBackFreedMemory();
    if (!(same && sceneCopied_ && copiedOtherWay_ == trial_.otherWay() && drawKeptScene(framebuffer))) {
        // Only the game's world: the menus' panels are meshes too, and stay sharp.
        const bool world = std::any_of(meshRanges_.begin(), meshRanges_.end(),
                                       [](const RangeInfo* r) { return r && !r->across.empty(); });
        worldDrawn_ = world;
        if (!(world && sceneScale_.half() && drawHalfScene(frame, framebuffer))) {
            beginPicture(frame.clearColor, framebuffer);
            glUseProgram(program_.id);
            // A scene drawn again and kept whole needs no prefix of it kept.
            keepingPrefix_ = !same && !trial_.undone(gl::Change::KeptPrefix);
            drawingInto_ = framebuffer;
            drawMeshes(frame);
            keepingPrefix_ = false;
            drawStream(frame, true, false);
        }
        if (same) {
            sceneCopied_ = copyScene(framebuffer);
            copiedOtherWay_ = trial_.otherWay();
        } else {
            sceneCopied_ = false;
            gl::keepScene(keptScene_, frame);
        }
    }
    drawStream(frame, false, true);
    glDisable(GL_SCISSOR_TEST);
}

// The world (the meshes of the usual priority or lower, and the particles) drawn at half the picture's
// size and stretched over it, filtered; what is laid over it at full size: the meshes of higher
// priorities (the HUD's panels), then the overlay. False when the smaller target cannot be made.
bool GlRenderDevice::drawHalfScene(const RenderFrame& frame, GLuint framebuffer) {
    const int width = std::max(1, picture_.width / 2), height = std::max(1, picture_.height / 2);
    if (halfScene_.width != width || halfScene_.height != height) {
        const bool complete = sizeTarget(halfScene_, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (!complete) return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    clearBars(surfaceWidth_, surfaceHeight_, picture_);
    const PixelRect full = picture_;
    const int fullWidth = surfaceWidth_, fullHeight = surfaceHeight_;
    picture_ = PixelRect{0, 0, width, height};
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    beginPicture(frame.clearColor, halfScene_.framebuffer);
    glUseProgram(program_.id);
    priorities_[1] = 0;
    drawMeshes(frame);
    drawStream(frame, true, false);
    priorities_[1] = INT32_MAX;
    picture_ = full;
    surfaceWidth_ = fullWidth;
    surfaceHeight_ = fullHeight;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, halfScene_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width, height, full.x, full.y, full.x + full.width, full.y + full.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glEnable(GL_SCISSOR_TEST);
    glScissor(full.x, full.y, full.width, full.height);
    glViewport(full.x, full.y, full.width, full.height);
    if (std::any_of(frame.meshes.begin(), frame.meshes.end(),
                    [](const DrawMesh& m) { return m.priority > 0; })) {
        state_.depthWrite(true);
        glClear(GL_DEPTH_BUFFER_BIT); // what is laid over the world lies in front of it
        glUseProgram(program_.id);
        priorities_[0] = 1;
        drawMeshes(frame);
        priorities_[0] = INT32_MIN;
    }
    return true;
}

void GlRenderDevice::releaseSceneCopy() {
    if (!sceneCopy_.framebuffer) return;
    glDeleteFramebuffers(1, &sceneCopy_.framebuffer);
    glDeleteRenderbuffers(1, &sceneCopy_.color);
    sceneCopy_ = Target{};
}

// Copies the scene just drawn (the whole surface, bars and all) into sceneCopy_. False when it cannot.
bool GlRenderDevice::copyScene(GLuint framebuffer) {
    if (sceneCopy_.width != surfaceWidth_ || sceneCopy_.height != surfaceHeight_) {
        if (!sceneCopy_.framebuffer) {
            glGenFramebuffers(1, &sceneCopy_.framebuffer);
            glGenRenderbuffers(1, &sceneCopy_.color);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, sceneCopy_.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, surfaceWidth_, surfaceHeight_);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneCopy_.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneCopy_.color);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        sceneCopy_.width = complete ? surfaceWidth_ : 0;
        sceneCopy_.height = complete ? surfaceHeight_ : 0;
        if (!complete) return false;
    }
    glDisable(GL_SCISSOR_TEST); // the copy is the whole surface
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneCopy_.framebuffer);
    glBlitFramebuffer(0, 0, surfaceWidth_, surfaceHeight_, 0, 0, surfaceWidth_, surfaceHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glEnable(GL_SCISSOR_TEST);
    return true;
}

// The kept scene copied into the framebuffer, the viewport and scissor left on the picture as
// beginPicture leaves them. False when the copy is not of this surface's size.
bool GlRenderDevice::drawKeptScene(GLuint framebuffer) {
    if (sceneCopy_.width != surfaceWidth_ || sceneCopy_.height != surfaceHeight_) return false;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneCopy_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, surfaceWidth_, surfaceHeight_, 0, 0, surfaceWidth_, surfaceHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glEnable(GL_SCISSOR_TEST);
    glScissor(picture_.x, picture_.y, picture_.width, picture_.height);
    glViewport(picture_.x, picture_.y, picture_.width, picture_.height);
    return true;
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
// screen's), the heap's free pages go back too instead of staying resident until reused. The heap also
// keeps what the rasteriser's per-draw blocks, the particles and loading freed between blocks still in
// use (2 to 6 MB through a level, resident); once a second that goes back as well (a fraction of a
// millisecond, and the few pages the next pictures use again are faulted back in).
void GlRenderDevice::giveBackFreedMemory() {
#if defined(__GLIBC__)
    bool giveBack = letGoBytes_ >= kGiveBackAfter;
    if (!giveBack && frameNumber_ >= heapCheckedAt_ + kHeapCheckPictures) {
        heapCheckedAt_ = frameNumber_;
        giveBack = mallinfo2().fordblks > kFreeHeapKept;
    }
    if (!giveBack) return;
    letGoBytes_ = 0;
    heapCheckedAt_ = frameNumber_;
    malloc_trim(0);
#else
    letGoBytes_ = 0;
#endif
}

void GlRenderDevice::present(bool direct) {
    hasPicture_ = true;
    if (direct) {
        surfaceDrawn_ = nullptr; // a window surface made later starts with unknown bars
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
    const bool same = to.width == from.width && to.height == from.height;
    trial_.beginPart(gl::Part::Present);
    // Full screen only: a window's smaller scaling gains too little to pay for the window's own surface
    // (3 MB at 1024 x 768) and the read-back picture.
    const bool fullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!same && fullScreen && softwareRaster_ && !trial_.undone(gl::Change::SoftScaling) &&
        presentBySoftware(from, to, width, height)) {
        trial_.endPart();
        glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
        return;
    }
    surfaceDrawn_ = nullptr;
    clearBars(width, height, to);
    glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                      to.y + to.height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    trial_.endPart();
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
}

// A software rasteriser scales the picture to the window as it draws anything: 4 to 5 ns of its
// threads' time a pixel, filtered or not, some 6 ms a picture for 800 x 600 shown at 1440 x 1080 in full
// screen (three times what the whole menu costs in a window). Read back (a plain copy) and stretched
// here (gl::PictureStretch, 0.66 ms for that size where SDL's scaler took 1.6 ms), the picture goes to
// the window's own surface, which reaches the display in shared memory just as the swap's buffer does;
// only the bars of a new surface are cleared, since nothing else draws into it. Only the rows that differ
// from the picture shown last are stretched again. False, having shown nothing, when the window has no
// such surface.
bool GlRenderDevice::presentBySoftware(const PixelRect& from, const PixelRect& to, int width, int height) {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window || window->format->BytesPerPixel != 4 || window->w != width || window->h != height)
        return false;
    const Uint32 format = window->format->format;
    GLenum order = 0;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) order = GL_BGRA;
    if (format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_BGR888) order = GL_RGBA;
    if (!order) return false;
    const size_t row = size_t(from.width) * 4;
    readBack_.resize(row * size_t(from.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (packInvert_) glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE); // the top row first, as the surface has it
    glReadPixels(from.x, from.y, from.width, from.height, order, GL_UNSIGNED_BYTE, readBack_.data());
    if (packInvert_) glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    for (int top = 0, bottom = from.height - 1; !packInvert_ && top < bottom; ++top, --bottom)
        std::swap_ranges(readBack_.begin() + std::ptrdiff_t(row * size_t(top)),
                         readBack_.begin() + std::ptrdiff_t(row * size_t(top + 1)),
                         readBack_.begin() + std::ptrdiff_t(row * size_t(bottom)));
    const int bars[4] = {to.x, to.y, to.width, to.height};
    const bool sdl = trial_.undone(gl::Change::OwnStretch);
    if (window != surfaceDrawn_ || !std::equal(bars, bars + 4, surfaceBarsFor_)) {
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        surfaceDrawn_ = window;
        std::copy(bars, bars + 4, surfaceBarsFor_);
        shown_.clear(); // nothing of the picture is in the surface
    }
    // The rows unlike the picture in the surface (none when paused or in a still menu); it is sent again
    // all the same, so that a part of the screen another window uncovered is shown again at once.
    int first = 0, end = from.height;
    if (shown_.size() == readBack_.size()) {
        const auto same = [&](int y) {
            return std::memcmp(readBack_.data() + row * size_t(y), shown_.data() + row * size_t(y), row) == 0;
        };
        while (first < end && same(first))
            ++first;
        while (end > first && same(end - 1))
            --end;
    }
    if (first < end) {
        if (sdl) {
            SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(readBack_.data(), from.width,
                                                                      from.height, 32, int(row), format);
            if (!picture) return false;
            SDL_Rect into{to.x, window->h - to.y - to.height, to.width, to.height};
            const bool stretched = SDL_SoftStretchLinear(picture, nullptr, window, &into) == 0;
            SDL_FreeSurface(picture);
            if (!stretched) return false;
        } else {
            auto* pixels = static_cast<uint8_t*>(window->pixels);
            const size_t pitch = size_t(window->pitch);
            stretch_.stretch(readBack_.data(), from.width, from.height, row,
                             pixels + size_t(window->h - to.y - to.height) * pitch + size_t(to.x) * 4,
                             to.width, to.height, pitch, first, end);
        }
        std::swap(shown_, readBack_);
    }
    return SDL_UpdateWindowSurface(window_) == 0;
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
        trial_.beginAgain();
        drawPicture(lastFrame_, target_.framebuffer);
        trial_.endAgain();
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

std::unique_ptr<RenderDevice> makeGlRenderDevice() {
    return std::make_unique<GlRenderDevice>();
}

} // namespace eng
