// .spg: our collision-model format, one convex hull per part.
//   "SPG1" | u32 hullCount | hullCount x { u32 pointCount | pointCount x (f32 x, y, z) }
// Little-endian; the points of a hull are in the model's space. When a .spg is missing or unreadable the
// engine falls back to the convex hulls of the parts of the .x model with the same name without the "_".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct SpgModel {
    std::vector<std::vector<std::array<float, 3>>> hulls;
};

std::optional<SpgModel> parseSpg(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::vector<uint8_t> writeSpg(const SpgModel& model);
// "data\Wall1_.spg" -> "data\Wall1.x"
std::string spgFallbackModel(const std::string& spgGamePath);

} // namespace eng
