#include "menus/texture_pack.h"

#include <fstream>

#include "log/media_report.h"
#include "storage/storage.h"

namespace {

uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

std::optional<std::vector<uint8_t>> ReadPackImage(const std::string& packPath, uint16_t index) {
    // Packs are named as game paths ("data\\MainMenu.dat").
    const std::optional<std::string> path = storage::ResolveGamePath(packPath);
    std::ifstream in;
    if (path) in.open(*path, std::ios::binary);
    if (!path || !in) {
        nv::reportBadMedia(packPath, path ? "cannot be read" : "no such file");
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const uint64_t fileSize = static_cast<uint64_t>(in.tellg());

    // A damaged pack must not make us read or allocate past its end: such an entry yields no image.
    const auto damaged = [&] {
        nv::reportBadMedia(packPath, "damaged (image " + std::to_string(index) + " lies outside the file)");
        return std::nullopt;
    };
    const uint64_t slot = 8ull * index;
    if (slot + 8 > fileSize) return damaged();
    unsigned char entry[8];
    in.seekg(static_cast<std::streamoff>(slot));
    if (!in.read(reinterpret_cast<char*>(entry), 8)) return damaged();
    const uint64_t offset = readU32(entry);
    const uint64_t size = readU32(entry + 4);
    if (offset > fileSize || size > fileSize - offset) return damaged();

    std::vector<uint8_t> data(size, 0);
    if (size > 0) {
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
    }
    return data;
}

iHandle LoadPackTexture(const std::string& packPath, uint16_t index, int32_t tag) {
    std::optional<std::vector<uint8_t>> image = ReadPackImage(packPath, index);
    if (!image) return 0;
    return iTextureCreateFromMemory(image->data(), static_cast<int32_t>(image->size()), tag);
}
