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

// What every test on the real headless engine shares: the headless platform started (with an input script
// when given, written to a folder of the test's own) and the engine opened on it, frames driven by hand,
// and both closed at the end.
class HeadlessEngineTest : public ::testing::Test {
protected:
    void TearDown() override;

    void openEngine(const std::string& script = "");
    // One run phase: frame begins, body runs, frame ends (the physics steps at its end).
    template <typename F> void frame(F body) {
        iCoreRunBegin();
        body();
        iCoreRunEnd();
    }
    void frame() {
        frame([] {});
    }

private:
    std::unique_ptr<testsupport::TempFolder> scripts_;
};

// The engine in a temporary game folder of the test's own, with tiny files the tests write themselves.
class EngineTest : public HeadlessEngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the headless platform (with an input script when given) and opens the engine on it.
    void open(const std::string& script = "") { openEngine(script); }
    void writeFile(const std::string& relativePath, const std::vector<uint8_t>& bytes);
    void writeFile(const std::string& relativePath, const std::string& text);
    // The picture the engine draws now.
    const eng::RenderFrame& render();

    std::unique_ptr<testsupport::TempFolder> folder_;
    std::filesystem::path dir_;
};

} // namespace enginetest
