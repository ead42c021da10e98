#pragma once

#include "patches/game_patch.hpp"

namespace kelmora {

// Carries the placement into the game: every item source's item id into the
// chests and scripts that give it, the item's sprite into the objects that
// show it and its gold value into the shop prices (data archive), and the
// item's record into the trade slots of Merrick's shop (executable).
class PatchApplyItemSources : public GamePatch {
public:
    // Fails with RandomizerException "Dream chest preimage mismatch: <source
    // name>", before writing anything, when a dream chest that a source
    // writes does not hold its stock item followed by a zero byte.
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
};

}  // namespace kelmora
