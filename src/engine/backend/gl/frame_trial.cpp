#include "frame_trial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>

namespace eng::gl {

namespace {

constexpr std::array<const char*, size_t(Part::kCount)> kPartNames = {
    "sky", "landscape", "solid-models", "blended-models", "particles", "overlay", "present"};
constexpr std::array<const char*, size_t(Change::kCount)> kChangeNames = {
    "solids-first",       "sky-where-shows",    "kept-scene",       "soft-scaling", "whole-cells",
    "every-skyline-line", "sky-copies-overlap", "particle-sprites", "faint-rims"};

double processMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Sets the flag of the way named by `way` ("leave-out:sky", "old:solids-first", "meshes"...); false when
// there is no such way.
bool choose(const std::string& way, std::array<bool, size_t(Part::kCount)>& leaveOut,
            std::array<bool, size_t(Change::kCount)>& undo) {
    if (way == "none") return true;
    if (way == "leave-out:meshes") {
        for (Part p : {Part::Sky, Part::Landscape, Part::SolidModels, Part::BlendedModels})
            leaveOut[size_t(p)] = true;
        return true;
    }
    for (size_t p = 0; p < kPartNames.size(); ++p)
        if (way == std::string("leave-out:") + kPartNames[p] && Part(p) != Part::Present)
            return leaveOut[p] = true;
    for (size_t c = 0; c < kChangeNames.size(); ++c)
        if (way == std::string("old:") + kChangeNames[c]) return undo[c] = true;
    return false;
}

struct Summary {
    size_t count = 0;
    double mean = 0, median = 0, low = 0, high = 0; // low and high: the 10th and 90th percentiles
};

Summary summarise(std::vector<double> values) {
    Summary s;
    s.count = values.size();
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    const auto at = [&](double q) { return values[size_t(q * double(values.size() - 1))]; };
    s.median = at(0.5);
    s.low = at(0.1);
    s.high = at(0.9);
    return s;
}

} // namespace

void FrameTrial::configure() {
    const char* way = std::getenv("NV_FRAME_AB");
    if (!way || !*way) return;
    name_ = way;
    // Several ways at once, separated by commas, are one other way.
    for (size_t start = 0; start <= name_.size();) {
        const size_t comma = std::min(name_.find(',', start), name_.size());
        const std::string one = name_.substr(start, comma - start);
        if (!choose(one, leaveOut_, undo_)) {
            std::fprintf(stderr, "NV_FRAME_AB: no way called \"%s\"; ways: none, leave-out:meshes",
                         one.c_str());
            for (const char* p : kPartNames)
                if (std::strcmp(p, "present") != 0) std::fprintf(stderr, ", leave-out:%s", p);
            for (const char* c : kChangeNames)
                std::fprintf(stderr, ", old:%s", c);
            std::fprintf(stderr, "\n");
            std::exit(2);
        }
        start = comma + 1;
    }
    active_ = true;
    if (const char* at = std::getenv("NV_FRAME_AB_COUNT")) countAt_ = std::strtoull(at, nullptr, 10);
    if (const char* path = std::getenv("NV_FRAME_AB_REPORT")) reportPath_ = path;
}

void FrameTrial::begin() {
    if (!active_) return;
    ++picture_;
    other_ = picture_ % 2 == 0;
    counting_ = countAt_ != 0 && (picture_ == countAt_ || picture_ == countAt_ + 1);
    if (counting_ && !queries_[0]) {
        statistics_ = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
        glGenQueries(2, queries_);
    }
    started_ = processMillis();
}

void FrameTrial::end() {
    if (!active_) return;
    endPart();
    glFinish();
    millis_[other_ ? 1 : 0].push_back(processMillis() - started_);
    if (counting_ && !other_) {
        counted_ = picture_;
        countAt_ = 0; // once
    }
    lastOther_ = other_;
    counting_ = other_ = false;
}

// Only the picture drawn this way is counted (countAt_ or the one after it, whichever is).
void FrameTrial::beginPart(Part part) {
    if (!counting_ || other_) return;
    ++draws_[size_t(part)];
    if (open_ == int(part)) return;
    endPart();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (part != Part::Present) width_ = viewport[2], height_ = viewport[3];
    open_ = int(part);
    if (statistics_) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries_[0]);
    glBeginQuery(GL_SAMPLES_PASSED, queries_[1]);
}

void FrameTrial::endPart() {
    if (open_ < 0) return;
    if (statistics_) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 shaded = 0, passed = 0;
    if (statistics_) glGetQueryObjectui64v(queries_[0], GL_QUERY_RESULT, &shaded);
    glGetQueryObjectui64v(queries_[1], GL_QUERY_RESULT, &passed);
    shaded_[size_t(open_)] += shaded;
    passed_[size_t(open_)] += passed;
    open_ = -1;
}

void FrameTrial::report() {
    if (!active_ || reported_) return;
    reported_ = true;
    FILE* out = reportPath_.empty() ? stderr : std::fopen(reportPath_.c_str(), "w");
    if (!out) out = stderr;
    std::fprintf(out, "frame A/B: this way against \"%s\", every other picture\n", name_.c_str());
    std::fprintf(out, "%-10s %8s %9s %9s %9s %9s\n", "way", "pictures", "mean ms", "median", "p10", "p90");
    const char* names[2] = {"this", "other"};
    for (size_t w = 0; w < 2; ++w) {
        const Summary s = summarise(millis_[w]);
        std::fprintf(out, "%-10s %8zu %9.3f %9.3f %9.3f %9.3f\n", names[w], s.count, s.mean, s.median, s.low,
                     s.high);
    }
    // The pairs of neighbouring pictures, which see nearly the same scene and load: what the other way
    // costs more, and the standard error of that mean.
    std::vector<double> differences;
    for (size_t i = 0; i < std::min(millis_[0].size(), millis_[1].size()); ++i)
        differences.push_back(millis_[1][i] - millis_[0][i]);
    if (!differences.empty()) {
        const double n = double(differences.size());
        const double mean = std::accumulate(differences.begin(), differences.end(), 0.0) / n;
        double square = 0;
        for (double d : differences)
            square += (d - mean) * (d - mean);
        const double error = n > 1 ? std::sqrt(square / (n - 1) / n) : 0;
        std::fprintf(out, "the other way costs %+.3f ms a picture (standard error %.3f ms, %zu pairs)\n",
                     mean, error, differences.size());
    }
    if (counted_ != 0 && width_ > 0) {
        const double pixels = double(width_) * double(height_);
        std::fprintf(out, "picture %llu (%d x %d), drawn this way:\n", (unsigned long long)counted_, width_,
                     height_);
        std::fprintf(out, "%-16s %6s %12s %12s %12s %12s\n", "part", "draws", "shaded", "passed", "shaded/px",
                     "hidden %");
        for (size_t p = 0; p < kPartNames.size(); ++p) {
            const double shaded = double(shaded_[p]), passed = double(passed_[p]);
            std::fprintf(out, "%-16s %6u %12.0f %12.0f %12.2f %12.1f\n", kPartNames[p], draws_[p], shaded,
                         passed, shaded / pixels,
                         shaded > 0 ? 100.0 * (shaded - std::min(shaded, passed)) / shaded : 0.0);
        }
    }
    if (out != stderr) std::fclose(out);
}

} // namespace eng::gl
