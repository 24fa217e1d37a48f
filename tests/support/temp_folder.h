// A fresh folder of the test's own under the system's temporary folder, removed at the end (kept when
// NV_KEEP_TEST_FOLDERS is set, to look at what a failing test left). Entering it makes it the working
// folder until the folder goes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
    enum class Enter { No, Yes };

    explicit TempFolder(const std::string& prefix = "nv-test", Enter enter = Enter::No) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder: " << pattern;
        dir_ = pattern;
        if (enter == Enter::Yes) {
            previous_ = std::filesystem::current_path();
            std::filesystem::current_path(dir_);
        }
    }
    ~TempFolder() {
        std::error_code ec;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
        if (!std::getenv("NV_KEEP_TEST_FOLDERS")) std::filesystem::remove_all(dir_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path operator/(const std::string& rel) const { return dir_ / rel; }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

} // namespace testsupport
