#pragma once

#include "patches/game_patch.hpp"

namespace kelmora {

// Makes the dialogue that names a reward or a prize (King Snow, Nirude's
// Lair, the casino games, Nava's Keep, Lurvy's armour, Jess's blue chest)
// name the item now placed there, in the room text tables of the data
// archive (see patches/texts/item_name_changes.hpp).
class PatchFixItemNamesInTextboxes : public GamePatch {
public:
    // Fails with std::out_of_range: "vector" for a slot past a map's texts
    // (that map's table is not written back), "basic_string" for a search
    // text that the slot lacks, or the errors of World::item_source.
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

}  // namespace kelmora
