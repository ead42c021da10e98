#pragma once

#include <string>

namespace kelmora {

struct RandomizerSettings;

// The lines that tell the user, before the randomization, which settings
// this generation uses; the Nightmare lines only in Nightmare mode.
std::string settings_summary(const RandomizerSettings& settings);

}  // namespace kelmora
