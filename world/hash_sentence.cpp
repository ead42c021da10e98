#include "world/hash_sentence.hpp"

#include <random>

#include "world/hash_word_list.hpp"
#include "world/join_strings.hpp"
#include "world/random_draws.hpp"

namespace kelmora {

std::vector<std::string> hash_sentence_words(const RandomizerSettings& settings) {
    std::vector<std::string> words(HASH_WORDS.begin(), HASH_WORDS.end());
    // A generator of its own, so the sentence depends on the seed only.
    std::mt19937 generator(settings.seed);
    shuffle_drawing(words, generator);
    words.resize(4);
    return words;
}

std::string make_hash_sentence(const RandomizerSettings& settings) {
    return join_strings(hash_sentence_words(settings), " ");
}

}  // namespace kelmora
