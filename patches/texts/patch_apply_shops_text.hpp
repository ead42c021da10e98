#pragma once

#include "patches/game_patch.hpp"

namespace kelmora {

// Makes the purchase lines of Naomi's and Lurvy's shops name the item
// placed in each shop slot and its price, then writes the fixed bytes
// beside the slots of Merrick's and Lurvy's shops (see
// patches/texts/shop_lines.hpp).
class PatchApplyShopsText : public GamePatch {
public:
    // Fails with the errors of World::item_source, RandomizerException for
    // an item whose gold value this build lacks, std::out_of_range("vector")
    // for a slot past a map's texts (that map's table is not written back),
    // and the errors of Textbox, RoomTextTable::write_back and ByteArray.
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

}  // namespace kelmora
