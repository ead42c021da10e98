#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace kelmora {

// What reading the settings of a generation needs from outside the
// program: the console for its prompts, the clock for a fresh seed and the
// folder in which "./presets/" lies (empty for the current folder).
struct SettingsEnvironment {
    std::istream& in;
    std::ostream& out;
    // Microseconds since 1970-01-01 00:00 UTC.
    std::function<uint64_t()> clockMicroseconds;
    std::filesystem::path workingFolder;
    // Told the path of each file that reading the settings reads (the
    // preset), as it was opened, when set.
    std::function<void(const std::string&)> fileRead = {};
};

// The standard input and output streams, the system clock and the current
// folder.
SettingsEnvironment console_settings_environment();

}  // namespace kelmora
