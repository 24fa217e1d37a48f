// The menu layout against the generated game folder: every picture a screen element shows is there, read
// through the game's own pack reader, and is a picture of its own rather than the clear 1 x 1 filler that
// stands in for an unused index of a pack.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/image.h"
#include "menu_layout/screens.h"
#include "menus/texture_pack.h"
#include "storage/storage.h"

namespace {

std::string inGameFolder(const char* gamePath) {
    return std::string(NV_GAME_DIR) + "/" + gamePath;
}

std::optional<std::vector<uint8_t>> pictureOf(const menu_layout::Element& e) {
    if (!e.pack) return storage::ReadGameFile(inGameFolder(e.file));
    const std::optional<std::string> pack = storage::ResolveGamePath(inGameFolder(e.pack));
    if (!pack) return std::nullopt;
    return ReadPackImage(*pack, e.index);
}

TEST(MenuLayout, EveryElementsPictureIsInTheGeneratedGameFolder) {
    for (const menu_layout::Table& table : menu_layout::kTables) {
        for (size_t row = 0; row < table.elements.size(); ++row) {
            const menu_layout::Element& e = table.elements[row];
            SCOPED_TRACE(std::string(table.name) + ", row " + std::to_string(row) + ": " +
                         (e.pack ? e.pack : e.file) + " #" + std::to_string(e.index));
            const std::optional<std::vector<uint8_t>> bytes = pictureOf(e);
            ASSERT_TRUE(bytes) << "no such picture";
            std::string error;
            const std::optional<eng::TextureData> picture = eng::decodeImage(*bytes, &error);
            ASSERT_TRUE(picture) << error;
            EXPECT_GE(picture->width, 2);
            EXPECT_GE(picture->height, 2);
            if (e.model) {
                EXPECT_TRUE(storage::ResolveGamePath(inGameFolder(e.model))) << e.model;
            }
        }
    }
}

// The loading screen's sprites too: its picture and every step of the progress bar.
TEST(MenuLayout, TheLoadingScreensPicturesAreInTheGeneratedPack) {
    namespace loading = menu_layout::loading;
    const auto pack = storage::ResolveGamePath(inGameFolder(loading::kBackground.pack));
    ASSERT_TRUE(pack);
    for (int step = 0; step <= loading::kSteps; ++step) {
        const uint16_t index =
            step == 0 ? loading::kBackground.index : uint16_t(loading::kBar.index + step - 1);
        const std::optional<std::vector<uint8_t>> bytes = ReadPackImage(*pack, index);
        ASSERT_TRUE(bytes) << "picture " << index;
        const std::optional<eng::TextureData> picture = eng::decodeImage(*bytes);
        ASSERT_TRUE(picture) << "picture " << index;
        EXPECT_GE(picture->width, 2) << "picture " << index;
    }
}

} // namespace
