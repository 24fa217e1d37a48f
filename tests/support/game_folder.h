// Runs the real program headless in a game folder of the test's own and reads what it left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "temp_folder.h"

namespace scenario {

namespace fs = std::filesystem;

// A JSON document with its keys kept in the order they were written.
using Json = nlohmann::ordered_json;

// A fresh working folder; with assets it links the built data/ files and sound/ in (the record files
// are never linked, so each run starts from its own).
class GameFolder {
public:
    explicit GameFolder(bool withAssets = true) : folder_("nv-scenario"), dir_(folder_.path()) {
        fs::create_directories(dir_ / "data");
        if (withAssets) linkAssets();
    }
    const fs::path& path() const { return dir_; }
    fs::path operator/(const std::string& rel) const { return dir_ / rel; }

    void write(const std::string& rel, const std::string& bytes) const {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(dir_ / rel, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Extra environment for the runs, as shell assignments ("PATH='/x' LANG=C").
    void setEnvironment(const std::string& assignments) { environment_ = assignments; }
    // Runs on the real devices (a window, OpenGL, sound) instead of headless.
    void useRealDevices() { headless_ = false; }

    // Runs the program here (this folder is its game folder); returns its exit code. Extra arguments follow
    // the standard ones.
    int run(int frames, const std::string& script = "", const std::vector<std::string>& extra = {}) const {
        // The per-user record folder is the run's own too, never that of whoever runs the tests.
        std::string cmd = "cd '" + dir_.string() + "' && XDG_DATA_HOME='" + (dir_ / "xdg").string() + "' " +
                          environment_ + " '" NV_PROGRAM "' --game-dir ." + (headless_ ? " --headless" : "") +
                          " --seed 1 --frames " + std::to_string(frames) +
                          " --trace trace.jsonl --dump-state state.json";
        if (!script.empty()) {
            write("script.txt", script);
            cmd += " --script script.txt";
        }
        for (const auto& e : extra)
            cmd += " " + e;
        cmd += " 2> stderr.txt";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    std::vector<std::string> traceLines() const {
        std::vector<std::string> lines;
        std::istringstream in(read("trace.jsonl"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Each frame of the trace, parsed; a line that is no JSON fails the test.
    std::vector<Json> traceFrames() const {
        std::vector<Json> frames;
        for (const std::string& line : traceLines()) {
            Json frame = Json::parse(line, nullptr, false);
            EXPECT_FALSE(frame.is_discarded())
                << "trace line " << frames.size() + 1 << " is no JSON: " << line;
            frames.push_back(std::move(frame));
        }
        return frames;
    }
    // The state dump, parsed.
    Json stateDump() const { return Json::parse(read("state.json"), nullptr, false); }

private:
    std::string environment_;
    bool headless_ = true;

    void linkAssets() const {
        fs::path game = NV_GAME_DIR;
        std::error_code ec;
        if (fs::exists(game / "sound")) fs::create_directory_symlink(game / "sound", dir_ / "sound", ec);
        if (!fs::exists(game / "data")) return;
        for (const auto& entry : fs::recursive_directory_iterator(game / "data")) {
            fs::path rel = fs::relative(entry.path(), game / "data");
            std::string name = rel.filename().string();
            if (name == "settings.dat" || name == "records.dat" || name == "boss.dat") continue;
            if (entry.is_directory())
                fs::create_directories(dir_ / "data" / rel, ec);
            else
                fs::create_symlink(entry.path(), dir_ / "data" / rel, ec);
        }
    }

    testsupport::TempFolder folder_;
    fs::path dir_;
};

// The first value of `key` in a JSON document, depth first in the order written, or null.
inline const Json* findKey(const Json& j, const std::string& key) {
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            if (k == key) return &v;
            if (const Json* inner = findKey(v, key)) return inner;
        }
    } else if (j.is_array()) {
        for (const Json& v : j)
            if (const Json* inner = findKey(v, key)) return inner;
    }
    return nullptr;
}

// The first value of "key" in a JSON text, as JSON text (numbers as numbers, strings in quotes); "" when the
// text has no such key or is no JSON.
inline std::string jsonValue(const std::string& json, const std::string& key) {
    const Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded()) return "";
    const Json* v = findKey(doc, key);
    return v ? v->dump() : "";
}

} // namespace scenario
