// A headless engine in a temporary game folder, with tiny files the tests write themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/device.h"
#include "engine/engine.h"
#include "engine/engine_ext.h"
#include "temp_folder.h"

namespace enginetest {

// An uncompressed PNG of one colour.
std::vector<uint8_t> solidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// 16-bit mono PCM of silence lasting the given seconds at 8000 samples per second.
std::vector<uint8_t> silentWav(double seconds);
// A text .x model: one flat square part per entry of halfSizes, centred on the origin in the z = 0 plane.
std::string squaresModel(const std::vector<float>& halfSizes);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the headless platform (with an input script when given) and opens the engine on it.
    void open(const std::string& script = "");
    void writeFile(const std::string& relativePath, const std::vector<uint8_t>& bytes);
    void writeFile(const std::string& relativePath, const std::string& text);
    // One run phase: frame begins, body runs, frame ends.
    template <typename F> void frame(F body) {
        iCoreRunBegin();
        body();
        iCoreRunEnd();
    }
    void frame() {
        frame([] {});
    }
    // The picture the engine draws now.
    const eng::RenderFrame& render();

    std::unique_ptr<testsupport::TempFolder> folder_;
    std::filesystem::path dir_;
};

} // namespace enginetest
