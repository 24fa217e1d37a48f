// Textures made from files are kept on the device only while draws use them: past a budget, the ones no
// draw has used for longest are let go (with their level and particle copies) and decoded again from the
// file's bytes when a draw wants them. The rasteriser keeps textures in ordinary memory, so this bounds
// what a run through every menu screen and level leaves resident; a picture on the screen is never let go.
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "gl_render_device.h"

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

} // namespace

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
    levels_.push_back({gl::levelInfo(id), {id}, false, false, {}});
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

// The square a particle sprite samples of level n of a particle set (as levelTexture clamps n), found
// from the level's pixels the first time a sprite samples it.
gl::SpriteSquare GlRenderDevice::spriteSquare(LevelSet& set, int level, bool faintRimsLeftOut) {
    if (set.ids.empty()) return {};
    const size_t n = size_t(std::clamp(level, 0, int(set.ids.size()) - 1));
    if (set.squares.size() < set.ids.size()) set.squares.resize(set.ids.size());
    std::optional<std::array<gl::SpriteSquare, 2>>& squares = set.squares[n];
    if (!squares) {
        squares.emplace();
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, set.ids[n]);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        if (width > 0 && height > 0) {
            std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
            gl::readRgba(0, width, height, pixels.data());
            for (int faint = 0; faint < 2; ++faint) {
                const int faintest = faint ? gl::kFaintestAlpha : 0;
                (*squares)[size_t(faint)] =
                    gl::spriteSquare(gl::texelsBrighterThan(pixels, width, height, faintest), width, height);
            }
        }
        state_.reset();
    }
    return (*squares)[faintRimsLeftOut ? 1 : 0];
}

} // namespace eng
