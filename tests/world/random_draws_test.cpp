/*
 * Tests the helpers that turn 32-bit words from a generator into shuffles and ranged integers:
 * shuffle_drawing, uniform_int_draw and standard_shuffle. Checks on std::mt19937 pin the
 * generator, and ScriptedWords feeds chosen words and counts how many were taken, so each test
 * fixes both the result and the number of draws.
 */
#include "world/random_draws.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/scripted_words.hpp"

namespace kelmora {
namespace {

TEST(MersenneTwister, StandardVectors) {
    std::mt19937 standard(5489);
    EXPECT_EQ(standard(), 3499211612u);
    // After one output, discarding 9998 makes the next call the 10000th output.
    standard.discard(9998);
    EXPECT_EQ(standard(), 4123659995u);

    std::mt19937 seeded_one(1);
    EXPECT_EQ(seeded_one(), 1791095845u);
    EXPECT_EQ(seeded_one(), 4282876139u);
    EXPECT_EQ(seeded_one(), 3093770124u);
    EXPECT_EQ(seeded_one(), 4005303368u);
}

TEST(ShuffleDrawing, SeedOneDrawsTwoFourThreeOneZero) {
    std::mt19937 generator(1);
    std::vector<int> list = {0, 1, 2, 3, 4};
    shuffle_drawing(list, generator);
    EXPECT_EQ(list, (std::vector<int>{2, 4, 3, 1, 0}));
}

TEST(ShuffleDrawing, ShortListsDrawNothing) {
    ScriptedWords none({});
    std::vector<std::string> empty;
    shuffle_drawing(empty, none);
    EXPECT_TRUE(empty.empty());
    std::vector<std::string> one = {"only"};
    shuffle_drawing(one, none);
    EXPECT_EQ(one, std::vector<std::string>{"only"});
    EXPECT_EQ(none.taken(), 0u);
}

// A word is scaled over the count of elements left: below 0x80000000 picks position 0 and keeps
// the order, from 0x80000000 up picks position 1 and swaps.
TEST(ShuffleDrawing, TwoElementsSwapFromHalfTheRangeUp) {
    struct Case {
        uint32_t word;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{0, {1, 2}}, Case{0x7FFFFFFF, {1, 2}}, Case{0x80000000, {2, 1}},
                          Case{0xFFFFFFFF, {2, 1}}}) {
        ScriptedWords words({c.word});
        std::vector<int> list = {1, 2};
        shuffle_drawing(list, words);
        EXPECT_EQ(list, c.expected) << c.word;
        EXPECT_EQ(words.taken(), 1u);
    }
}

TEST(ShuffleDrawing, RemainingElementsKeepTheirOrder) {
    // Positions 1 of 4 (0x40000000 scaled), then 2 of 3 (0xAAAAAAAB), then 0 of 2.
    ScriptedWords words({0x40000000, 0xAAAAAAAB, 0});
    std::vector<char> list = {'a', 'b', 'c', 'd'};
    shuffle_drawing(list, words);
    // Each draw removes the chosen element and places it next, and the last one is placed without
    // a draw, so four elements take three words: 0x40000000 × 4 / 2^32 = 1 picks 'b', 0xAAAAAAAB ×
    // 3 / 2^32 = 2 picks 'd' from a, c, d.
    EXPECT_EQ(list, (std::vector<char>{'b', 'd', 'a', 'c'}));
    EXPECT_EQ(words.taken(), 3u);
}

TEST(UniformIntDraw, SingleValueDrawsNothing) {
    ScriptedWords none({});
    // When low equals high there is nothing to choose, so no word is taken.
    EXPECT_EQ(uniform_int_draw(none, 7, 7), 7u);
    EXPECT_EQ(none.taken(), 0u);
}

TEST(UniformIntDraw, MasksTheFewestBitsAndRejectsBeyondTheRange) {
    // 0..2 keeps two bits: 7 (low bits 3) and 3 are rejected, 6 gives 2.
    ScriptedWords words({7, 3, 6});
    EXPECT_EQ(uniform_int_draw(words, 0, 2), 2u);
    EXPECT_EQ(words.taken(), 3u);

    // 10..17 keeps three bits of 0xFFFFFFF9: 1.
    ScriptedWords eight({0xFFFFFFF9});
    // The kept bits are added to the low end: 10 + 1.
    EXPECT_EQ(uniform_int_draw(eight, 10, 17), 11u);

    // 0..1 keeps the lowest bit.
    ScriptedWords two({0xFFFFFFFE});
    EXPECT_EQ(uniform_int_draw(two, 0, 1), 0u);

    // The whole 32-bit range takes the output as it is.
    ScriptedWords full({0xDEADBEEF});
    EXPECT_EQ(uniform_int_draw(full, 0, 0xFFFFFFFF), 0xDEADBEEFu);
}

TEST(StandardShuffle, SwapsFromTheFront) {
    // Draws over 0..3, 0..2, 0..1: 2, then 3 rejected and 0, then 1.
    ScriptedWords words({2, 3, 0, 1});
    std::vector<int> list = {10, 11, 12, 13};
    // Position k is swapped with k plus the draw, so each step's range is one smaller and a
    // one-element list takes no draw.
    standard_shuffle(list, words);
    // k=0 swaps 0 and 2; k=1 keeps; k=2 swaps 2 and 3.
    EXPECT_EQ(list, (std::vector<int>{12, 11, 13, 10}));
    EXPECT_EQ(words.taken(), 4u);

    ScriptedWords none({});
    std::vector<int> one = {5};
    standard_shuffle(one, none);
    EXPECT_EQ(one, std::vector<int>{5});
    EXPECT_EQ(none.taken(), 0u);
}

}  // namespace
}  // namespace kelmora
