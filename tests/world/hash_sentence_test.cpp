/*
 * Tests make_hash_sentence and hash_sentence_words, which turn a settings record into four words
 * chosen by the seed alone, plus join_strings. The tests pin the words for known seeds and check
 * that other settings don't matter. They also check the words always come out the same for a seed
 * and are separated by single spaces.
 */
#include "world/hash_sentence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "world/join_strings.hpp"

namespace kelmora {
namespace {

RandomizerSettings with_seed(uint32_t seed) {
    RandomizerSettings settings;
    settings.seed = seed;
    return settings;
}

TEST(HashSentence, KnownSeeds) {
    EXPECT_EQ(make_hash_sentence(with_seed(0)), "Dream Crypt Coastal Melzas");
    EXPECT_EQ(make_hash_sentence(with_seed(258)), "Steel Holy Underground Strength");
    EXPECT_EQ(hash_sentence_words(with_seed(0)), (std::vector<std::string>{"Dream", "Crypt", "Coastal", "Melzas"}));
}

// Changing crest count, mode and gilder values leaves seed 258's sentence unchanged.
TEST(HashSentence, OnlyTheSeedCounts) {
    RandomizerSettings other = with_seed(258);
    other.crestCount = 3;
    other.dreamDungeonMode = true;
    other.itemGilderValues[36] = 7;
    EXPECT_EQ(make_hash_sentence(other), "Steel Holy Underground Strength");
}

TEST(HashSentence, AlwaysFourWordsWithSingleSpaces) {
    // The seeds include the largest signed and unsigned 32-bit values to cover the edges of the
    // seed range.
    for (uint32_t seed : {1u, 2u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        const std::string sentence = make_hash_sentence(with_seed(seed));
        EXPECT_EQ(std::count(sentence.begin(), sentence.end(), ' '), 3) << sentence;
        EXPECT_EQ(sentence.find("  "), std::string::npos) << sentence;
        EXPECT_NE(sentence.front(), ' ');
        EXPECT_NE(sentence.back(), ' ');
        // A second call must give the same sentence.
        EXPECT_EQ(make_hash_sentence(with_seed(seed)), sentence);
    }
}

TEST(JoinStrings, Cases) {
    // The separator goes only between elements, so empty parts still keep theirs: "a", "", "c"
    // joined by "-" gives "a--c".
    EXPECT_EQ(join_strings({}, ", "), "");
    EXPECT_EQ(join_strings({"one"}, ", "), "one");
    EXPECT_EQ(join_strings({"a", "", "c"}, "-"), "a--c");
    EXPECT_EQ(join_strings({"a", "b"}, ""), "ab");
}

}  // namespace
}  // namespace kelmora
