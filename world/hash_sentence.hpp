#pragma once

#include <string>
#include <vector>

#include "base/randomizer_settings.hpp"

namespace kelmora {

// The four words that name a run, drawn from the seed alone.
std::vector<std::string> hash_sentence_words(const RandomizerSettings& settings);

// The four words joined by single spaces.
std::string make_hash_sentence(const RandomizerSettings& settings);

}  // namespace kelmora
