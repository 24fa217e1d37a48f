// The device's own measurement of a way of drawing against another, picture by picture, in one process:
// set NV_FRAME_AB and every other picture is drawn the other way (a part left out, or a change of this
// renderer undone), each timed by the process's CPU from the start of the picture to the end of the
// rasteriser's work. Both ways then see the same scenes and the same machine, so differences of a tenth
// of a millisecond show where two runs of a game differ by seconds. Played over a replay:
//
//   NV_FRAME_AB=leave-out:sky novavanguard --unpaced --replay play.nvr
//
// The ways (kWays in frame_trial.cpp): leave-out:<part> for each part of a picture (sky, landscape,
// solid-models, blended-models, particles, overlay, meshes), and old:<change> for each change that can
// still be undone (see the table). NV_FRAME_AB=none draws every picture the same way (the noise floor).
// NV_FRAME_AB_COUNT=N also counts, at picture N, the fragments shaded and the samples that passed the
// depth test for each part. The report goes to standard error when the device closes, or to the file
// named by NV_FRAME_AB_REPORT.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng::gl {

// The parts of a picture, as the device tells them apart.
enum class Part : uint8_t { Sky, Landscape, SolidModels, BlendedModels, Particles, Overlay, Present, kCount };

// Changes of this renderer that can be undone picture by picture.
enum class Change : uint8_t {
    SolidsFirst,     // every solid mesh drawn before any blended one
    SkyWhereShows,   // the sky drawn only down to where the landscape hides it
    KeptScene,       // a scene drawn as the last picture's is not drawn again but copied
    SoftScaling,     // with a software rasteriser, the picture scaled to the window on the CPU
    WholeCells,      // a cut-down quad's rectangles drawn to whole cells, not to their visible texels' reach
    SkylineLines,    // the skyline found by following every grid line, not only those that can lower it
    SkyCopiesSplit,  // copies of the sky side by side each drawn on its own side of the line between them
    ParticleSprites, // particles drawn as sprites (points) over their visible texels, not as quads
    FaintRims,       // and over their texels brighter than the faintest, not all visible ones
    kCount
};

class FrameTrial {
public:
    // Reads the environment; inactive unless NV_FRAME_AB is set.
    void configure();
    bool active() const { return active_; }
    bool otherWay() const { return other_; }

    // Around one picture: begin decides which way it is drawn; end (after the picture is presented)
    // waits for the rasteriser and takes the time.
    void begin();
    void end();

    // Around a picture drawn again as the last one was (for a screenshot of one that went straight to the
    // window): the same way.
    void beginAgain() { other_ = lastOther_; }
    void endAgain() { other_ = false; }

    // Whether this picture is drawn the other way and that way leaves out the part or undoes the change.
    bool leftOut(Part part) const { return other_ && leaveOut_[size_t(part)]; }
    bool undone(Change change) const { return other_ && undo_[size_t(change)]; }

    // Around each draw of a part, while fragments are being counted (a no-op otherwise).
    void beginPart(Part part);
    void endPart();

    // Writes the report (once).
    void report();

private:
    bool active_ = false, other_ = false, lastOther_ = false, counting_ = false, reported_ = false;
    std::string name_, reportPath_;
    std::array<bool, size_t(Part::kCount)> leaveOut_{};
    std::array<bool, size_t(Change::kCount)> undo_{};
    uint64_t picture_ = 0, countAt_ = 0, counted_ = 0;
    double started_ = 0;
    std::array<std::vector<double>, 2> millis_; // this way, the other way
    GLuint queries_[2] = {0, 0};
    bool statistics_ = false;
    int open_ = -1; // the part being counted
    std::array<uint64_t, size_t(Part::kCount)> shaded_{}, passed_{};
    std::array<unsigned, size_t(Part::kCount)> draws_{}; // meshes for meshes' parts, else draw steps
    int width_ = 0, height_ = 0;
};

} // namespace eng::gl
