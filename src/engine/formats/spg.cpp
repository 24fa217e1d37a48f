/*
 * Reads and writes collision models as lists of convex hull points, and derives the name of the
 * model to use in their place. parseSpg checks each count against the bytes left before it
 * allocates, and accepts a file only if it is consumed exactly. writeSpg emits the same layout in
 * the same order, so a change to one needs the other.
 */
#include "formats/spg.h"

#include <cmath>

#include "formats/byte_io.h"

namespace eng {

namespace {
constexpr size_t kPointBytes = 3 * 4;
} // namespace

std::optional<SpgModel> parseSpg(const std::vector<uint8_t>& bytes, std::string* error) {
    ByteReader in(bytes);
    if (!in.expect("SPG1")) {
        setError(error, "not a .spg collision model");
        return std::nullopt;
    }
    const uint32_t hullCount = in.u32();
    // Every hull takes at least its point count, so a count beyond the data is a damaged file.
    if (!in.ok() || hullCount > in.remaining() / 4) {
        setError(error, "truncated .spg header");
        return std::nullopt;
    }
    SpgModel model;
    model.hulls.resize(hullCount);
    for (auto& hull : model.hulls) {
        const uint32_t pointCount = in.u32();
        // Dividing the remainder avoids overflow in pointCount * 12: with 30 bytes left, at most 2
        // points are accepted. Once this passes, the reads below cannot overrun.
        if (!in.ok() || pointCount > in.remaining() / kPointBytes) {
            setError(error, "truncated .spg hull");
            return std::nullopt;
        }
        hull.resize(pointCount);
        for (auto& p : hull) {
            for (float& c : p)
                c = in.f32();
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                setError(error, ".spg point is not a finite number");
                return std::nullopt;
            }
        }
    }
    if (in.remaining() != 0) {
        setError(error, "unexpected bytes after the last .spg hull");
        return std::nullopt;
    }
    return model;
}

std::vector<uint8_t> writeSpg(const SpgModel& model) {
    ByteWriter out;
    out.text("SPG1");
    out.u32(static_cast<uint32_t>(model.hulls.size()));
    for (const auto& hull : model.hulls) {
        out.u32(static_cast<uint32_t>(hull.size()));
        for (const auto& p : hull)
            for (float c : p)
                out.f32(c);
    }
    return out.take();
}

std::string spgFallbackModel(const std::string& spgGamePath) {
    const size_t slash = spgGamePath.find_last_of("\\/");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t stemEnd = spgGamePath.find_last_of('.');
    // A dot inside a folder name is not an extension: "a.b\Wall1_" keeps its whole length and
    // becomes "a.b\Wall1.x".
    if (stemEnd == std::string::npos || stemEnd < nameStart) stemEnd = spgGamePath.size();
    std::string stem = spgGamePath.substr(0, stemEnd);
    // The length test protects back() from an empty stem and leaves the folder part untouched.
    // Only one underscore is removed.
    if (stem.size() > nameStart && stem.back() == '_') stem.pop_back();
    return stem + ".x";
}

} // namespace eng
