// Any bytes as a texture pack: every entry the reader hands out lies inside the file, and each goes on
// to the picture decoder, as the menus load them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/image.h"
#include "menus/texture_pack.h"

namespace fs = std::filesystem;

// The reader's texture call is not reached here (only ReadPackImage is); it exists for the link.
iHandle iTextureCreateFromMemory(const void*, int32_t, int32_t) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        ((fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
         ("nv-fuzz-pack-" + std::to_string(getpid()) + ".dat"))
            .string();
    static const bool cleanup = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)cleanup;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    for (uint16_t index = 0; index < 8; ++index) {
        const auto image = ReadPackImage(path, index);
        if (!image) continue;
        if (image->size() > size) std::abort();
        eng::decodeImage(*image);
    }
    return 0;
}
