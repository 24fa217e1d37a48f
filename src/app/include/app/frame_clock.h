// The frame clock: FrameScale is the last frame's length in units of 0.013 s (about 77 frames a second),
// and 0 for a frame longer than one second or shorter than a microsecond, so nothing ever jumps.
#pragma once

#include <cstdint>

// Starts (or restarts, after an engine restart) the clock: frequency, its reciprocal, previous reading.
void StartFrameClock();
// Reads the counter and sets G.FrameScale for the frame that begins.
void TickFrameClock();
// FrameScale of a frame of the given counter ticks at the given reciprocal frequency.
long double FrameScaleOf(int64_t elapsedTicks, long double reciprocal);

// The whole frame: clock, input handlers, screens, game, HUD, then the picture.
void DispatchFrame();
