#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "support/scratch_folder.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

// Runs RandomizerSettings::from_arguments over the fixture world with a
// scripted console, a fixed clock and a scratch working folder whose
// "presets" folder the test fills.
class SettingsReader {
public:
    SettingsReader();

    // Writes a preset file below the scratch folder's "presets" folder.
    void write_preset(const std::string& name, const std::string& text) const;

    // Reads the settings from the arguments (without the program name) and
    // the console input; gives the message of the exception it throws, or
    // "" when it throws none.
    std::string read(const std::vector<std::string>& arguments, const std::string& input = "");

private:
    testing::ScratchFolder folder_;

public:
    ItemTable items;
    World world{items};
    RandomizerSettings settings;
    std::string output;  // what the last read printed
    uint64_t clock = 0x0123'4567'89AB'CDEFu;
    int clockReads = 0;
    std::filesystem::path workingFolder;
};

}  // namespace kelmora
