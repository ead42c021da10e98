/*
 * Tests ADPCM block decoding. decode_block reads a block that put_block wrote into sound RAM and
 * turns its nibbles into samples scaled by the header's shift. It adds a filter's prediction from
 * the voice's two history samples, clamps the result to 16 bits and keeps the previous block's
 * tail. decode_blocks decodes up to BLOCK_LANES blocks at once and must match decode_samples run
 * block by block. spu_init is called before each case.
 */
#include "core/spu_adpcm.hpp"

#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace sound::test {
namespace {

using SpuAdpcm = SpuTest;

TEST_F(SpuAdpcm, ShiftScalesTheNibbles) {
    struct Case { uint8_t header; int16_t seven; int16_t eight; };
    // Each nibble goes to the top four of 16 bits and is shifted right: 7 gives 28672 at shift 0
    // and 28672 >> 4 = 1792 at shift 4, and 8, read as -8, gives -32768 and -2048.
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
        // The last two samples become the history the next block predicts from.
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
    // The nibble 8 gives -32768 before the prediction from the clamped 32767 is added, so this sum
    // stays in range.
    EXPECT_EQ(voice.samples[2], -32768 + ((60 * 32767 + 32) >> 6));

    put_block(0x200, 0x10, 0, {8, 8});
    // Filter 1 reads only hist1, so whatever the first block left in hist2 does not change this
    // block.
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
    // The old samples 25 to 27 (125 to 127) are kept while samples takes the new block.
    EXPECT_EQ(voice.prev_tail[0], 125);
    EXPECT_EQ(voice.prev_tail[1], 126);
    EXPECT_EQ(voice.prev_tail[2], 127);
    EXPECT_EQ(voice.samples[0], 1);
    EXPECT_EQ(voice.samples[2], 3);
}

TEST_F(SpuAdpcm, BlocksSideBySideDecodeAsOneByOne) {
    // Random blocks over every header (shifts and filters out of range
    // included) and histories up to the extremes, which drive filters 2-4
    // into the clamps, in groups of one to eight.
    uint32_t seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const int16_t extremes[] = {-32768, -32767, -1, 0, 1, 32766, 32767};
    for (int trial = 0; trial < 400; ++trial) {
        const int count = 1 + trial % BLOCK_LANES;
        uint8_t blocks[BLOCK_LANES][16];
        int16_t hist1[BLOCK_LANES];
        int16_t hist2[BLOCK_LANES];
        int16_t out[BLOCK_LANES][32];
        BlockDecode jobs[BLOCK_LANES];
        for (int i = 0; i < count; ++i) {
            for (uint8_t& byte : blocks[i]) byte = static_cast<uint8_t>(next());
            hist1[i] = next() % 3 == 0 ? extremes[next() % 7] : static_cast<int16_t>(next());
            hist2[i] = next() % 3 == 0 ? extremes[next() % 7] : static_cast<int16_t>(next());
            jobs[i] = {blocks[i], &hist1[i], &hist2[i], out[i]};
        }
        // decode_blocks changes the histories through the job pointers, so copies of the starting
        // values feed the reference decode_samples, and both pairs of histories must end equal.
        int16_t expected_hist1[BLOCK_LANES];
        int16_t expected_hist2[BLOCK_LANES];
        std::copy_n(hist1, count, expected_hist1);
        std::copy_n(hist2, count, expected_hist2);
        decode_blocks(jobs, count);
        for (int i = 0; i < count; ++i) {
            int16_t expected[SPU_BLOCK_SAMPLES];
            decode_samples(blocks[i], expected_hist1[i], expected_hist2[i], expected);
            for (int n = 0; n < SPU_BLOCK_SAMPLES; ++n) {
                ASSERT_EQ(out[i][n], expected[n]) << "trial " << trial << " block " << i << " sample " << n;
            }
            EXPECT_EQ(hist1[i], expected_hist1[i]);
            EXPECT_EQ(hist2[i], expected_hist2[i]);
        }
    }
}

TEST_F(SpuAdpcm, ClampedSamplesCarryTheFilterOnInEveryLane) {
    // Filter 4 at shift 0 with the largest nibbles of one sign runs into the
    // clamp sample after sample; the next prediction starts from the clamped
    // value.
    uint8_t block[16] = {0x40, 0x00};
    for (int i = 2; i < 16; ++i) block[i] = 0x77;
    int16_t hist1 = 32767;
    int16_t hist2 = 32767;
    int16_t out[32];
    const BlockDecode job{block, &hist1, &hist2, out};
    decode_blocks(&job, 1);
    // Fresh starting histories for the reference, since decode_blocks has already moved hist1 and
    // hist2.
    int16_t h1 = 32767;
    int16_t h2 = 32767;
    int16_t expected[SPU_BLOCK_SAMPLES];
    decode_samples(block, h1, h2, expected);
    // The reference clamps already at the first sample, since 28672 + ((62 * 32767 + 32) >> 6) =
    // 60415, so the comparison covers the clamp path.
    EXPECT_EQ(expected[0], 32767);
    for (int n = 0; n < SPU_BLOCK_SAMPLES; ++n) EXPECT_EQ(out[n], expected[n]) << n;
}

}  // namespace
}  // namespace sound::test
