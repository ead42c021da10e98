#pragma once

// The driver runs one tick per video frame, and the sound chip renders 44,100
// frames a second: a tick lasts a whole number of audio frames, the fraction
// left over being carried to the next tick so that, over time, exactly the
// frames per tick fall on each.

#include <cstdint>

namespace sound {

// Audio frames per tick at the console's own video rate (about 59.8173 ticks
// a second).
inline constexpr double FRAMES_PER_TICK = 737.2444053358298;

// The frames of the next tick: the whole part of the frames per tick plus the
// carried fraction; the fraction left over is kept for the tick after.
inline uint32_t next_tick_frames(double& fraction, double frames_per_tick) {
    fraction += frames_per_tick;
    const auto frames = static_cast<uint32_t>(fraction);
    fraction -= frames;
    return frames;
}

}  // namespace sound
