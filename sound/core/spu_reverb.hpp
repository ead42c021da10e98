#pragma once

// The reverb network with its registers read once: the renderer reads them
// at the start of a call (nothing writes a register while it renders) and
// runs every step of the call from that reading.

#include <cstdint>

namespace sound {

// Every tap of the network as a byte offset from the current position.
struct ReverbTaps {
    // The four reflections: same-side left and right, then cross left and
    // right. Each reads the value just behind its target and its source, and
    // filters the left (reflections 0 and 2) or right input into the target.
    struct Reflection {
        int32_t behind_target;  // mX - 2 bytes
        int32_t source;         // dX
        int32_t target;         // mX
    };
    Reflection reflections[4];
    int32_t comb_left[4];
    int32_t comb_right[4];

    // An all-pass stage of one side: it writes its target and reads the value
    // one delay behind it.
    struct AllPass {
        int32_t target;   // mXAPFn
        int32_t delayed;  // mXAPFn - dAPFn
    };
    AllPass all_pass_1[2];  // left, right
    AllPass all_pass_2[2];
};

inline constexpr int REVERB_TAP_COUNT = 28;
static_assert(sizeof(ReverbTaps) == REVERB_TAP_COUNT * sizeof(int32_t));

// The work area and the network, from the register file. A tap lies less
// than one size from the position (a register that reaches further is
// reduced by the size), so that a step finds each address with at most one
// addition or subtraction of the size.
struct ReverbSetup {
    uint32_t base = 0;  // first byte of the work area
    int32_t size = 0;   // bytes from base to the end of sound RAM
    ReverbTaps taps = {};
    int32_t nearest_tap = 0;  // the smallest and the largest tap
    int32_t furthest_tap = 0;

    int32_t input_volume_l = 0;
    int32_t input_volume_r = 0;
    int32_t wall_volume = 0;
    int32_t filter_volume = 0;  // vIIR
    int32_t comb_volume[4] = {};
    int32_t all_pass_volume_1 = 0;
    int32_t all_pass_volume_2 = 0;
    int32_t output_volume_l = 0;
    int32_t output_volume_r = 0;
};

// Reads the reverb registers.
ReverbSetup reverb_setup();

// One step of the network (see reverb_step in core/spu.hpp) with the
// registers as read into setup.
void reverb_step(const ReverbSetup& setup, int in_l, int in_r, bool write_enable);

}  // namespace sound
