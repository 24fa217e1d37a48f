// Every screen and the (empty) game made (the engine closed: every engine call is a no-op) in a fresh working
// folder, so that record files written by the screens land in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/game.h"
#include "game/game_link.h"
#include "menus/exit_game_menu.h"
#include "menus/exit_menu.h"
#include "menus/help_menu.h"
#include "menus/main_menu.h"
#include "menus/opt_menu.h"
#include "menus/record_input_menu.h"
#include "menus/records_menu.h"
#include "menus/screens.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"
#include "names.h"
#include "state/records.h"
#include "state/shared_state.h"
#include "storage/storage.h"
#include "temp_folder.h"

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<testsupport::TempFolder>("nv-menus");
        storage::SetGameFolder(folder_->path());
        std::filesystem::create_directories(folder_->path() / "data");
        // The collision models, without which no game starts.
        std::error_code ec;
        for (const auto& file :
             std::filesystem::directory_iterator(std::filesystem::path(NV_GAME_DIR) / "data", ec))
            if (file.path().extension() == ".spg")
                std::filesystem::create_symlink(file.path(),
                                                folder_->path() / "data" / file.path().filename(), ec);

        G = SharedState{};
        G.Settings = GameSettings{};
        G.EditedSettings = G.Settings;
        G.HighScores = DefaultHighScores(true);
        G.FrameScale = 1;
        CreateScreens(nullptr);
        G.MainMenu->Show();
        SetScreenState(ssMainMenu);
        CreateGame(); // as the program's first scene initialisation does: the game, empty
    }
    void TearDown() override {
        DestroyScreens();
        delete G.Game;
        G = SharedState{};
        storage::SetGameFolder({});
        folder_.reset();
    }
    // Runs the menus' frames until the state changes or `limit` frames have passed; returns the frames run.
    int runMenusUntil(uint8_t state, int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            G.MainMenu->Update();
            if (G.ScreenState == state) return frame;
        }
        return -1;
    }
    std::unique_ptr<testsupport::TempFolder> folder_;
};
