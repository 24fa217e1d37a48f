// Files turned into device resources, each loaded once per engine open: textures by path (and mip
// setting) or by encoded bytes, models with their parts' geometry and material textures. A file that
// cannot be loaded is reported once on stderr and then yields nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/device.h"
#include "physics/physics.h"

namespace eng {

struct ModelPart {
    uint32_t geometry = 0;
    struct Range {
        uint32_t firstIndex = 0, indexCount = 0;
        float diffuse[4] = {1, 1, 1, 1};
        float emissive[3] = {0, 0, 0};
        uint32_t texture = 0;
    };
    std::vector<Range> ranges;
    Hull points; // the part's vertices in model space (a collision hull when no .spg exists)
};

struct Model {
    std::vector<ModelPart> parts;
};

class Resources {
public:
    explicit Resources(RenderDevice& device) : device_(device) {}

    // mipLevels as the device takes it: 0 the full chain, 1 none, n levels. 0 when it cannot be loaded.
    uint32_t texture(const std::string& gamePath, int mipLevels);
    uint32_t textureFromMemory(const uint8_t* data, size_t size, int32_t tag, int mipLevels);
    // The model of a .x file with its geometry on the device; null when it cannot be loaded.
    const Model* model(const std::string& gamePath);
    // The collision hulls of a .spg file, or of the parts of its matching .x model when the .spg cannot be
    // read; empty when neither loads.
    std::vector<Hull> collisionHulls(const std::string& spgGamePath);

private:
    // gamePath: the file the bytes came from, read again when the device wants the picture back; empty
    // for bytes handed over in memory, which are kept for that.
    uint32_t upload(std::vector<uint8_t> bytes, bool dds, int mipLevels, const std::string& what,
                    const std::string& gamePath = {});

    RenderDevice& device_;
    std::map<std::string, uint32_t> textures_;
    std::map<std::string, std::unique_ptr<Model>> models_;
};

// The game path of a file named inside a model, relative to the model's folder.
std::string siblingPath(const std::string& modelGamePath, const std::string& file);
// A path as a cache key: forward slashes, lower case.
std::string pathKey(const std::string& gamePath);

} // namespace eng
