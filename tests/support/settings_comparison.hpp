#pragma once

#include "base/randomizer_settings.hpp"

namespace kelmora {

// Expects every field of two settings records to be equal, one check per
// field so a failure names the field.
void expect_settings_equal(const RandomizerSettings& actual, const RandomizerSettings& expected);

// A record whose every field differs from its default, with item ids and
// source ids that the fixture world holds.
RandomizerSettings settings_off_defaults();

}  // namespace kelmora
