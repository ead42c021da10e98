#pragma once

#include "patches/game_patch.hpp"

namespace kelmora {

// Writes the slot and tier of every item but "Nothing" (id 0) into the
// item information of the main executable, as the item table holds them.
class PatchApplyItemsInfo : public GamePatch {
public:
    // An item whose slot or tier this build lacks fails with
    // RandomizerException "This build lacks the slot of the item '<name>'"
    // (or "the tier").
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
};

}  // namespace kelmora
