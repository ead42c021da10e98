#pragma once

#include <cstdint>

#include "gamefiles/byte_array.hpp"
#include "patches/game_patch.hpp"

namespace kelmora {

// The routine that the game calls with the id of an item it is about to
// give in $a0: for a tiered item it gives instead the first item (ids 0 to
// 60) of the same slot one tier above the item the player holds in that
// slot, or of tier 0 when the player holds none. Ids above 29 pass through;
// with split boots (`progressive_boots` false) so do the four boots, 25 to
// 28.
ByteArray progressive_items_routine(bool progressive_boots);

// Makes the game hand out tiered equipment in order: each of the nine
// upgrade items takes one entry of a representative item of its kind in the
// data archive, and the executable calls the substitution routine.
class PatchProgressiveItems : public GamePatch {
public:
    explicit PatchProgressiveItems(bool progressive_boots) : progressiveBoots_(progressive_boots) {}

    // Reads of the per-item entry table past the end of the archive fail
    // with std::out_of_range("vector").
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;

private:
    // Puts the routine at the front of the code area; returns its RAM address.
    std::uint32_t build_routine(PsxExeFile& executable) const;

    bool progressiveBoots_;
};

}  // namespace kelmora
