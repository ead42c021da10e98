// The voices that sound: every one of the chip's 24, the last included.

#include "core/sounding_voices.hpp"

#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sound::test {
namespace {

class SoundingVoices : public SpuTest {};

TEST_F(SoundingVoices, EveryVoiceWithAnEnvelopeLevelCounts) {
    struct Case {
        std::vector<int> voices;  // those given a level
        uint32_t mask;
    };
    const Case cases[] = {
        {{}, 0},
        {{0}, 1u << 0},
        {{15}, 1u << 15},
        {{16}, 1u << 16},  // the first voice of the high registers
        {{23}, 1u << 23},  // the last voice
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        spu_init();
        for (const int v : c.voices) spu.voices[v].env_level = 1;
        EXPECT_EQ(sounding_voice_mask(), c.mask) << std::hex << c.mask;
    }
}

}  // namespace
}  // namespace sound::test
