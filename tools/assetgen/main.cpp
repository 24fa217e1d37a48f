// assetgen <gamedir>: writes every model, picture, texture pack, font, sound and music track of the game
// into <gamedir>/data and <gamedir>/sound. The output is the same, byte for byte, on every run.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "assets.h"

namespace ag {

void Assets::png(const std::string& relPath, const Image& img) {
    out.write(relPath, encodePng(img));
    picture(relPath, img);
}

// The map keeps the model for steps that draw it later: the menus look up data/Ship#1.x there.
void Assets::model(const std::string& relPath, const Model& m) {
    out.write(relPath, writeX(m));
    models[relPath] = m;
}

void Assets::spg(const std::string& relPath, const Model& m) {
    out.write(relPath, eng::writeSpg(collisionHulls(m)));
}

// The map's key is the bare file name, without data/, unlike the keys of models.
void Assets::texture(const std::string& fileName, const Image& img) {
    png("data/" + fileName, img);
    textures[fileName] = img;
}

} // namespace ag

int main(int argc, char** argv) {
    bool previews = true;
    // The flag counts only as the second argument. Wrong usage returns 2, a failed step 1.
    if (argc == 3 && std::string(argv[2]) == "--no-preview")
        previews = false;
    else if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen <game folder> [--no-preview]\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    try {
        ag::Assets a(argv[1]);
        struct Step {
            const char* name;
            void (*run)(ag::Assets&);
        };
        // The order matters: makeMenus draws the ships from a.models with at(), which throws if
        // makeModels has not stored them yet.
        constexpr Step steps[] = {{"font", ag::makeFont},
                                  {"models", ag::makeModels},
                                  {"menus", ag::makeMenus},
                                  {"game pictures", ag::makeGamePictures},
                                  {"sounds", ag::makeSounds},
                                  {"music", ag::makeMusic},
                                  {"promo example", ag::makePromoExample},
                                  {"icons", ag::makeIcons},
                                  {"previews", ag::makePreviews}};
        for (const Step& s : steps) {
            // The step is told by its function's address, so changing its printed name does not
            // affect the flag.
            if (!previews && s.run == ag::makePreviews) continue;
            auto t0 = Clock::now();
            s.run(a);
            std::printf("assetgen: %-14s %6.2f s\n", s.name,
                        std::chrono::duration<double>(Clock::now() - t0).count());
        }
        std::printf("assetgen: %zu files, %.1f MB in %.2f s\n", a.out.fileCount(),
                    a.out.totalBytes() / 1048576.0,
                    std::chrono::duration<double>(Clock::now() - start).count());
    } catch (const std::exception& e) {
        // A step that throws ends the run here, since the loop stands inside the try; the later
        // steps are not started.
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
