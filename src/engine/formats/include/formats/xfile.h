// Our reader of DirectX .x models (text, and binary where feasible). Part i of a model is the i-th Mesh
// in file order, whatever frames enclose it; frame transforms are baked into the part's vertices.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct XMaterial {
    std::array<float, 4> diffuse{1, 1, 1, 1};
    float power = 0;
    std::array<float, 3> specular{0, 0, 0};
    std::array<float, 3> emissive{0, 0, 0};
    std::string textureFile; // as written in the file (relative to the model's folder), empty if none
};

// One Mesh, expanded so that every vertex has its own position, normal and texture coordinate.
struct XPart {
    std::string name;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 2>> uvs; // Direct3D convention: v = 0 is the top of the image
    std::vector<uint32_t> indices;         // triangles (faces with more corners are fanned)
    // Triangles grouped by material: triangles [first, first + count) use materials[material].
    struct Range {
        uint32_t firstIndex = 0, indexCount = 0;
        int material = -1;
    };
    std::vector<Range> ranges;
    std::vector<XMaterial> materials;
};

struct XModel {
    std::vector<XPart> parts;
};

std::optional<XModel> parseX(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<XModel> loadX(const std::string& gamePath, std::string* error = nullptr);

} // namespace eng
