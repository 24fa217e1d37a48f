#include "engine_fixture.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "storage/storage.h"

namespace enginetest {

namespace {

// The shift counter has to be signed: the loop ends when it reaches -8.
void put32be(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}
void put16le(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32le(std::vector<uint8_t>& out, uint32_t v) {
    put16le(out, v & 0xffff);
    put16le(out, v >> 16);
}

// Works bit by bit with the reflected polynomial. 0u - (c & 1) is all ones when the low bit is set
// and zero otherwise, so the polynomial is applied only for a set bit.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The length counts the body alone, while the checksum covers the four type letters and the body.
void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    put32be(png, uint32_t(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32be(png, crc32(typed.data(), typed.size()));
}

} // namespace

std::vector<uint8_t> solidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x)
            raw.insert(raw.end(), {r, g, b, a});
    }
    // zlib stream of stored blocks
    std::vector<uint8_t> z{0x78, 0x01};
    // A stored block's length has 16 bits, so the data is cut at 65535 bytes. A 128 x 128 picture
    // has 128 * 513 = 65664 raw bytes: one full block, then 129 bytes flagged as the last. Empty
    // data still gets one final block, and the break ends the loop because pos stays 0.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        put16le(z, uint32_t(n));
        put16le(z, uint32_t(~n & 0xffff));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
        if (n == 0) break;
    }
    // Adler-32 is taken over the raw rows, not over the block headers.
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t v : raw) {
        s1 = (s1 + v) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    put32be(z, s2 << 16 | s1);

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32be(header, uint32_t(width));
    put32be(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> silentWav(double seconds) {
    const uint32_t rate = 8000;
    // Truncating to whole samples before doubling keeps the byte count even: 0.5 seconds gives
    // 4000 samples, 8000 bytes.
    const uint32_t dataBytes = uint32_t(seconds * rate) * 2;
    std::vector<uint8_t> w{'R', 'I', 'F', 'F'};
    // The 36 bytes are "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8).
    put32le(w, 36 + dataBytes);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32le(w, 16);
    put16le(w, 1); // PCM
    put16le(w, 1); // mono
    put32le(w, rate);
    put32le(w, rate * 2); // bytes per second
    put16le(w, 2);
    put16le(w, 16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put32le(w, dataBytes);
    w.resize(w.size() + dataBytes, 0);
    return w;
}

std::string squaresModel(const std::vector<float>& halfSizes) {
    std::ostringstream x;
    x << "xof 0303txt 0032\n";
    for (size_t i = 0; i < halfSizes.size(); ++i) {
        const float h = halfSizes[i];
        // Both triangles share the diagonal from corner 0 to corner 2, and every corner uses the
        // single normal (0, 0, -1).
        x << "Mesh Part" << i << " {\n 4;\n " << -h << ";" << -h << ";0;, " << h << ";" << -h << ";0;, " << h
          << ";" << h << ";0;, " << -h << ";" << h << ";0;;\n 2;\n 3;0,1,2;,\n 3;0,2,3;;\n"
          << " MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
          << " MeshTextureCoords { 4; 0;1;, 1;1;, 1;0;, 0;0;; }\n}\n";
    }
    return x.str();
}

void EngineTest::SetUp() {
    folder_ = std::make_unique<testsupport::TempFolder>("nv-engine");
    dir_ = folder_->path();
    storage::SetGameFolder(dir_);
    // The sprite model: a 1.6 x 1.6 square.
    writeFile("data/sprite.x", squaresModel({0.8f}));
}

void HeadlessEngineTest::TearDown() {
    iCoreClose();
    platform::shutdown();
    scripts_.reset();
}

void HeadlessEngineTest::openEngine(const std::string& script) {
    platform::Options options;
    options.mode = platform::Mode::Headless;
    if (!script.empty()) {
        scripts_ = std::make_unique<testsupport::TempFolder>("nv-script");
        const std::filesystem::path file = scripts_->path() / "input.txt";
        std::ofstream(file) << script;
        options.scriptFile = file.string();
    }
    std::string error;
    ASSERT_TRUE(platform::init(options, &error)) << error;
    EngineConfig config;
    config.headless = true;
    iEngineConfigure(config);
    ASSERT_EQ(iCoreOpen(nullptr, 0), 1);
    const CoreSettingsBlock block = {0, 0, 480000 * 32, 0, 0, -1};
    ASSERT_EQ(iCoreSettings(block), 1);
}

void EngineTest::TearDown() {
    HeadlessEngineTest::TearDown();
    storage::SetGameFolder({});
    folder_.reset();
}

void EngineTest::writeFile(const std::string& relativePath, const std::vector<uint8_t>& bytes) {
    const auto path = dir_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

void EngineTest::writeFile(const std::string& relativePath, const std::string& text) {
    writeFile(relativePath, std::vector<uint8_t>(text.begin(), text.end()));
}

const eng::RenderFrame& EngineTest::render() {
    iRender();
    const eng::RenderFrame* f = iEngineLastFrame();
    // A null frame is recorded as a non-fatal failure, and the static empty frame keeps the
    // returned reference valid.
    if (!f) {
        ADD_FAILURE() << "no picture was drawn";
        static const eng::RenderFrame kEmpty;
        return kEmpty;
    }
    return *f;
}

} // namespace enginetest
