#include "resources/resources.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "formats/image.h"
#include "formats/spg.h"
#include "formats/xfile.h"
#include "log/media_report.h"
#include "storage/storage.h"

namespace eng {

namespace {

void warn(const std::string& what, const std::string& error) {
    nv::reportBadMedia(what, error.empty() ? "cannot be read" : error);
}

// Compares from the last character backwards. The size test has to come first, since the
// comparison walks the full length of the suffix through s. The casts matter because tolower is
// undefined for negative char values.
bool endsWithNoCase(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(), [](char a, char b) {
               return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
           });
}

// FNV-1a: tells apart images that a caller loads under the same tag.
uint64_t hashBytes(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, which wraps modulo 2^64, so the same bytes
    // in another order normally give another hash.
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

ModelPart uploadPart(RenderDevice& device, const XPart& part, Resources& resources,
                     const std::string& modelPath, int mipLevels) {
    ModelPart out;
    GeometryData geometry;
    geometry.vertices.reserve(part.positions.size() * 8);
    for (size_t i = 0; i < part.positions.size(); ++i) {
        const auto& p = part.positions[i];
        const auto n = i < part.normals.size() ? part.normals[i] : std::array<float, 3>{0, 0, 0};
        const auto uv = i < part.uvs.size() ? part.uvs[i] : std::array<float, 2>{0, 0};
        geometry.vertices.insert(geometry.vertices.end(), {p[0], p[1], p[2], n[0], n[1], n[2], uv[0], uv[1]});
    }
    geometry.indices = part.indices;
    out.geometry = geometry.vertices.empty() ? 0 : device.createGeometry(geometry);
    geometry = {}; // the device holds it now; its textures are decoded next
    out.points = part.positions;

    auto addRange = [&](uint32_t first, uint32_t count, const XMaterial* material) {
        ModelPart::Range r;
        r.firstIndex = first;
        r.indexCount = count;
        if (material) {
            std::copy(material->diffuse.begin(), material->diffuse.end(), r.diffuse);
            std::copy(material->emissive.begin(), material->emissive.end(), r.emissive);
            if (!material->textureFile.empty()) {
                r.texture = resources.texture(siblingPath(modelPath, material->textureFile), mipLevels);
            }
        }
        out.ranges.push_back(r);
    };
    if (part.ranges.empty()) {
        addRange(0, uint32_t(part.indices.size()), part.materials.empty() ? nullptr : &part.materials[0]);
    }
    for (const auto& range : part.ranges) {
        const bool known = range.material >= 0 && size_t(range.material) < part.materials.size();
        addRange(range.firstIndex, range.indexCount,
                 known ? &part.materials[size_t(range.material)] : nullptr);
    }
    return out;
}

} // namespace

// "Data\Ship.X" and "data/ship.x" both become "data/ship.x" and so share one cache entry. Only
// keys are folded; files are opened by the path as it was given.
std::string pathKey(const std::string& gamePath) {
    std::string key = gamePath;
    for (char& c : key)
        c = c == '\\' ? '/' : char(std::tolower((unsigned char)c));
    return key;
}

// For the model "data\ship.x", "skin.dds" gives "data\skin.dds"; the cut keeps the separator. An
// empty name or one that starts with a slash is returned as it stands, and so is any name when the
// model path has no folder.
std::string siblingPath(const std::string& modelGamePath, const std::string& file) {
    if (file.empty() || file[0] == '/' || file[0] == '\\') return file;
    const size_t slash = modelGamePath.find_last_of("\\/");
    return slash == std::string::npos ? file : modelGamePath.substr(0, slash + 1) + file;
}

uint32_t Resources::upload(std::vector<uint8_t> bytes, bool dds, int mipLevels, const std::string& what,
                           const std::string& gamePath) {
    std::string error;
    auto image = dds ? decodeDds(bytes, &error) : decodeImage(bytes, &error);
    if (!image) {
        warn(what, error);
        return 0;
    }
    image->mipLevels = mipLevels;
    // What the picture was made of lets the device drop its copy of a texture no draw uses and decode it
    // again when one does: a game file is read again; bytes handed over in memory are kept (a fraction
    // of the decoded picture).
    const auto decode = [dds, mipLevels](const std::vector<uint8_t>& encoded) -> std::optional<TextureData> {
        auto again = dds ? decodeDds(encoded) : decodeImage(encoded);
        if (again) again->mipLevels = mipLevels;
        return again;
    };
    TextureSource source;
    if (!gamePath.empty()) {
        std::vector<uint8_t>().swap(bytes); // read again when needed: not kept beside the upload
        source = [gamePath, decode]() -> std::optional<TextureData> {
            const auto encoded = storage::ReadGameFile(gamePath);
            return encoded ? decode(*encoded) : std::nullopt;
        };
    } else {
        auto encoded = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
        source = [encoded, decode] { return decode(*encoded); };
    }
    const uint32_t id = device_.createReloadableTexture(*image, std::move(source));
    if (!id) warn(what, "the display refused the texture");
    return id;
}

uint32_t Resources::texture(const std::string& gamePath, int mipLevels) {
    // The mip setting is part of the key: one file asked for with 0 and with 1 makes two textures.
    const std::string key = pathKey(gamePath) + "#" + std::to_string(mipLevels);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    uint32_t id = 0;
    if (auto bytes = storage::ReadGameFile(gamePath)) {
        // For files the name decides the decoder; textureFromMemory has no name and looks at the
        // first four bytes.
        id = upload(std::move(*bytes), endsWithNoCase(gamePath, ".dds"), mipLevels, gamePath, gamePath);
    } else {
        warn(gamePath, "no such file");
    }
    // A failure is stored as 0, which is what keeps a missing file from being read and reported
    // again.
    textures_[key] = id;
    return id;
}

uint32_t Resources::textureFromMemory(const uint8_t* data, size_t size, int32_t tag, int mipLevels) {
    // Nothing to load: no warning and no cache entry.
    if (!data || size == 0) return 0;
    // The "#mem" prefix keeps these keys apart from those of ordinary paths in the same map. Size
    // and hash let one tag stand for several pictures, while the same bytes under another tag are
    // uploaded again.
    const std::string key = "#mem" + std::to_string(tag) + ":" + std::to_string(size) + ":" +
                            std::to_string(hashBytes(data, size)) + "#" + std::to_string(mipLevels);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    // The caller's memory is copied, since the texture's source may need the bytes after this
    // call.
    std::vector<uint8_t> bytes(data, data + size);
    const bool dds = size >= 4 && std::equal(data, data + 4, "DDS ");
    const uint32_t id = upload(std::move(bytes), dds, mipLevels, "image " + std::to_string(tag));
    textures_[key] = id;
    return id;
}

// The returned pointer stays good while this object lives: the map owns each model through a
// unique_ptr, and no method here removes or replaces an entry.
const Model* Resources::model(const std::string& gamePath) {
    const std::string key = pathKey(gamePath);
    if (auto it = models_.find(key); it != models_.end()) return it->second.get();
    std::string error;
    auto x = loadX(gamePath, &error);
    std::unique_ptr<Model> model;
    if (x) {
        model = std::make_unique<Model>();
        // Model textures keep their full mip chain: they are seen at every distance.
        for (const auto& part : x->parts)
            model->parts.push_back(uploadPart(device_, part, *this, gamePath, 0));
    } else {
        warn(gamePath, error);
    }
    // A null model is stored too, so the lookup above answers later requests for a broken file
    // with null.
    return (models_[key] = std::move(model)).get();
}

std::vector<Hull> Resources::collisionHulls(const std::string& spgGamePath) {
    if (auto bytes = storage::ReadGameFile(spgGamePath)) {
        // A file that parses is final, even if it holds no hulls; the model is tried only when
        // reading or parsing fails.
        if (auto spg = parseSpg(*bytes)) return spg->hulls;
    }
    std::vector<Hull> hulls;
    // This goes through the model cache, so it can upload the model's geometry and textures as a
    // side effect.
    if (const Model* m = model(spgFallbackModel(spgGamePath))) {
        for (const auto& part : m->parts) {
            if (!part.points.empty()) hulls.push_back(part.points);
        }
    }
    return hulls;
}

} // namespace eng
