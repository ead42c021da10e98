#include "core/spu_adpcm.hpp"

#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

namespace sound::test {
namespace {

using SpuAdpcm = SpuTest;

TEST_F(SpuAdpcm, ShiftScalesTheNibbles) {
    struct Case { uint8_t header; int16_t seven; int16_t eight; };
    const Case cases[] = {
        {0x00, 28672, -32768}, {0x04, 1792, -2048}, {0x0C, 7, -8},
        {0x0D, 7, -8},  // shifts above 12 act as 12
        {0x0F, 7, -8},
        {0x5C, 7, -8},  // filters above 4 act as 0
        {0xFC, 7, -8},
    };
    for (const Case c : cases) {
        spu_init();
        put_block(0x100, c.header, 0, {7, 8});
        SpuVoice voice;
        voice.hist1 = 20000;  // a filter would add to the samples
        voice.hist2 = -1000;
        decode_block(voice, 0x100);
        EXPECT_EQ(voice.samples[0], c.seven) << std::hex << int{c.header};
        EXPECT_EQ(voice.samples[1], c.eight) << std::hex << int{c.header};
        EXPECT_EQ(voice.samples[2], 0);
    }
}

TEST_F(SpuAdpcm, FiltersPredictFromTheHistory) {
    struct Case { uint8_t header; int16_t first; int16_t second; };
    // Zero nibbles: each sample is (f0 * hist1 + f1 * hist2 + 32) >> 6.
    const Case cases[] = {
        {0x1C, 938, 879},     // (60 * 1000 + 32) >> 6, then (60 * 938 + 32) >> 6
        {0x2C, 1959, 2708},   // (115 * 1000 - 52 * -200 + 32) >> 6, ...
        {0x3C, 1703, 1748},
        {0x4C, 2094, 3054},
    };
    for (const Case c : cases) {
        spu_init();
        put_block(0x100, c.header, 0, {});
        SpuVoice voice;
        voice.hist1 = 1000;
        voice.hist2 = -200;
        decode_block(voice, 0x100);
        EXPECT_EQ(voice.samples[0], c.first) << std::hex << int{c.header};
        EXPECT_EQ(voice.samples[1], c.second) << std::hex << int{c.header};
        EXPECT_EQ(voice.hist1, voice.samples[27]);
        EXPECT_EQ(voice.hist2, voice.samples[26]);
    }
}

TEST_F(SpuAdpcm, SamplesAreClampedAndHistoryFollowsTheClamp) {
    put_block(0x100, 0x10, 0, {7, 7, 0x8});
    SpuVoice voice;
    voice.hist1 = 32767;
    decode_block(voice, 0x100);
    EXPECT_EQ(voice.samples[0], 32767);   // 28672 + 30719
    EXPECT_EQ(voice.samples[1], 32767);
    EXPECT_EQ(voice.samples[2], -32768 + ((60 * 32767 + 32) >> 6));

    put_block(0x200, 0x10, 0, {8, 8});
    voice.hist1 = -32768;
    decode_block(voice, 0x200);
    EXPECT_EQ(voice.samples[0], -32768);  // -32768 - 30720
    EXPECT_EQ(voice.samples[1], -32768);
    EXPECT_EQ(voice.samples[2], (60 * -32768 + 32) >> 6);  // predicted from the clamped value
}

TEST_F(SpuAdpcm, LastSamplesMoveToThePreviousTail) {
    SpuVoice voice;
    for (int i = 0; i < 28; ++i) voice.samples[i] = static_cast<int16_t>(100 + i);
    put_block(0x7FFF0, 0x0C, 0, {1, 2, 3});
    decode_block(voice, 0x7FFF0);
    EXPECT_EQ(voice.prev_tail[0], 125);
    EXPECT_EQ(voice.prev_tail[1], 126);
    EXPECT_EQ(voice.prev_tail[2], 127);
    EXPECT_EQ(voice.samples[0], 1);
    EXPECT_EQ(voice.samples[2], 3);
}

}  // namespace
}  // namespace sound::test
