// The output gain on single samples.

#include "tonewell/output_gain.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace sound::tonewell {
namespace {

// One single-sample case: the gain, the sample as rendered and the sample expected after the gain.
struct GainCase {
    float gain;
    int16_t rendered;
    int16_t output;
};

TEST(OutputGain, ScalesTruncatesTowardZeroAndSaturates) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Traced cases: 0.5 × 3 = 1.5 truncates to 1, and −1.5 to −1; −1 × −32768 = 32768 saturates to
    // 32767; infinity × 0 is NaN and gives 0; 1.5 × 101 = 151.5 gives 151; 1e30 × −2 saturates to
    // −32768.
    const GainCase cases[] = {
        {2.0f, 20000, 32767},  {2.0f, -20000, -32768}, {0.5f, 3, 1},         {0.5f, -3, -1},
        {1.0f, -32768, -32768}, {-1.0f, -32768, 32767}, {0.0f, 12345, 0},     {1.5f, 101, 151},
        {inf, 1, 32767},        {inf, -1, -32768},      {inf, 0, 0},          {-inf, 1, -32768},
        {1e30f, 0, 0},          {1e30f, -2, -32768},
    };
    for (const GainCase& c : cases) {
        int16_t sample = c.rendered;
        apply_output_gain(&sample, 1, c.gain);
        EXPECT_EQ(sample, c.output) << "gain " << c.gain << ", sample " << c.rendered;
    }
}

TEST(OutputGain, NanGainGivesSilence) {
    int16_t samples[] = {1, -1, 32767, -32768, 0};
    // A NaN gain zeroes every sample, including the extremes and zero itself.
    apply_output_gain(samples, 5, std::numeric_limits<float>::quiet_NaN());
    for (const int16_t s : samples) EXPECT_EQ(s, 0);
}

}  // namespace
}  // namespace sound::tonewell
