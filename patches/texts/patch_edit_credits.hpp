#pragma once

#include <string_view>
#include <utility>

#include "patches/game_patch.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

// The name that the randomizer's credit entry shows.
inline constexpr std::string_view CREDITS_NAME = "THE KELMORA RANDOMIZER CONTRIBUTORS";

// Adds a credit entry for the randomizer to the ending credits in
// CLOSING.EXE of the working folder: the title "RANDOMIZER " and the name
// above, with the two pointers of the credits table that lead to them. The
// main executable it is given stays untouched.
class PatchEditCredits : public GamePatch {
public:
    explicit PatchEditCredits(WorkingFolder folder) : folder_(std::move(folder)) {}

    // Fails with the errors of BinaryFile and ByteArray; nothing is saved
    // then.
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;

private:
    WorkingFolder folder_;
};

}  // namespace kelmora
