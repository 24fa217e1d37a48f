// Every screen and the (empty) game made (the engine closed: every engine call is a no-op) in a fresh working
// folder, so that record files written by the screens land in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/records.h"
#include "core/shared_state.h"
#include "game/game.h"
#include "game/game_link.h"
#include "menus/exit_game_menu.h"
#include "menus/exit_menu.h"
#include "menus/help_menu.h"
#include "menus/main_menu.h"
#include "menus/opt_menu.h"
#include "menus/record_input_menu.h"
#include "menus/records_menu.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"

class MenuFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("nv_menus_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::current_path(dir_);

        G = SharedState{};
        G.Settings = GameSettings{};
        G.EditedSettings = G.Settings;
        G.HighScores = DefaultHighScores(true);
        G.FrameScale = 1;
        G.MainMenu = new TMainMenu;
        G.StartGameMenu = new TStartGameMenu;
        G.ExitMenu = new TExitMenu;
        G.RecordsMenu = new TRecordsMenu;
        G.HelpMenu = new THelpMenu;
        G.OptMenu = new TOptMenu;
        G.RecordInputMenu = new TRecordInputMenu;
        G.SelectShipMenu = new TSelectShipMenu;
        G.ExitGameMenu = new TExitGameMenu;
        G.MainMenu->Init();
        G.ExitMenu->Init();
        G.RecordsMenu->Init();
        G.HelpMenu->Init();
        G.OptMenu->Init();
        G.RecordInputMenu->Init();
        G.SelectShipMenu->Init();
        G.StartGameMenu->Init();
        G.ExitGameMenu->Init();
        G.MainMenu->Show();
        G.ScreenState = ssMainMenu;
        CreateGame(); // as the program's first scene initialisation does: the game, empty
    }
    void TearDown() override {
        delete G.MainMenu;
        delete G.StartGameMenu;
        delete G.ExitMenu;
        delete G.RecordsMenu;
        delete G.HelpMenu;
        delete G.OptMenu;
        delete G.RecordInputMenu;
        delete G.SelectShipMenu;
        delete G.ExitGameMenu;
        delete G.Game;
        G = SharedState{};
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    // Runs the menus' frames until the state changes or `limit` frames have passed; returns the frames run.
    int runMenusUntil(uint8_t state, int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            G.MainMenu->Update();
            if (G.ScreenState == state) return frame;
        }
        return -1;
    }
    std::filesystem::path dir_, previous_;
};
