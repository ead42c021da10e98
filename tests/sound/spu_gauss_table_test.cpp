/*
 * Checks the Gaussian interpolation weight table: fixed entries at both ends and at the boundary
 * between its halves, and that each phase's four weights sum to within one of 32,640.
 */
#include "core/spu_gauss_table.hpp"

#include <gtest/gtest.h>

namespace sound {
namespace {

TEST(SpuGaussTable, HoldsThePublishedEntries) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(spu_gauss_table[i], -1) << i;
    EXPECT_EQ(spu_gauss_table[255], 4807);
    EXPECT_EQ(spu_gauss_table[256], 4871);
    EXPECT_EQ(spu_gauss_table[511], 22963);
}

TEST(SpuGaussTable, FourWeightsOfEveryPhaseSumToUnity) {
    for (int i = 0; i < 256; ++i) {
        // Phase i takes entries i and 255 - i from the first half, and 256 + i and 511 - i from
        // the second.
        const int sum = spu_gauss_table[255 - i] + spu_gauss_table[511 - i] + spu_gauss_table[256 + i] + spu_gauss_table[i];
        EXPECT_GE(sum, 32639) << i;
        EXPECT_LE(sum, 32641) << i;
    }
}

}  // namespace
}  // namespace sound
