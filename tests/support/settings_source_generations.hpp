#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelmora::testing {

// Sources of the fixture world, none of them a dream chest or a shop, fixed
// by the preset of settings_source_faults to the stock item they hold,
// which no path needs, so that a key item could go there if nothing kept
// it out.
const std::vector<std::pair<std::string, std::string>>& fixed_fixture_sources();

// Sources of the fixture world, reached early, that the same preset bars
// from progression.
const std::vector<std::string>& fixture_sources_without_progression();

// Classic mode and Nightmare mode at each dream priority.
inline const std::vector<std::vector<std::string>> SOURCE_SETTING_MODES{
    {"--mode=classic"},
    {"--mode=nightmare", "--dream-priority=low"},
    {"--mode=nightmare", "--dream-priority=default"},
    {"--mode=nightmare", "--dream-priority=high"},
};

// A placement over the fixture world with the switches, the seed and the
// fixture preset with fixed_fixture_sources fixed and
// fixture_sources_without_progression barred. Gives "<source> holds <item>"
// for each fixed source that does not hold its item afterwards and
// "<source> took the key item <item>" for each barred source that took one,
// or the message of the error that stopped the placement.
std::vector<std::string> settings_source_faults(const std::vector<std::string>& switches, uint32_t seed);

}  // namespace kelmora::testing
