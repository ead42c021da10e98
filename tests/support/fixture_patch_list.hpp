#pragma once

#include "patches/patch_list.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {
struct RandomizerSettings;
}

namespace kelmora::testing {

// The patch list for the settings with the fixture values of the game data
// that the test build lacks handed to the patches that need it.
PatchList patch_list_with_fixture_data(const RandomizerSettings& settings, const WorkingFolder& folder);

}  // namespace kelmora::testing
