#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

#include "base/randomizer_settings.hpp"

namespace kelmora {

// What stands in for a switch: another switch that takes its place, and a
// prompt asked in place of the switch when neither it, nor a permalink on
// the command line, nor a mode switch is given, or when its value is
// exactly the prompt word.
struct SwitchStandIns {
    std::string_view skippedWith;  // when given, the switch is not read
    bool (*prompt)(std::istream& in, std::ostream& out);
    std::string_view promptWord;
};

inline constexpr SwitchStandIns NO_STAND_INS{"", nullptr, ""};

// A command-line switch that sets one field of the settings.
struct SettingsSwitch {
    std::string_view key;
    // The field's value for the switch's text, or none when it is refused.
    std::optional<uint8_t> (*read)(std::string_view value);
    uint8_t (*get)(const RandomizerSettings& settings);
    void (*set)(RandomizerSettings& settings, uint8_t value);
    std::string_view error;
    // Raised when a command-line permalink gave the field another value;
    // empty when the switch simply replaces the permalink's value.
    std::string_view conflict;
    SwitchStandIns standIns;
};

// The switches in the order in which they are read.
std::span<const SettingsSwitch> settings_switches();

// Reads the switch's value and stores it in the settings; throws
// RandomizerException with the switch's error for a refused value, or with
// its conflict message when a permalink on the command line gave the field
// another value.
void apply_switch(RandomizerSettings& settings, const SettingsSwitch& setting, std::string_view value,
                  bool permalink_given);

}  // namespace kelmora
