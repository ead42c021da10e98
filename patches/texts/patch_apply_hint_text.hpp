#pragma once

#include "patches/game_patch.hpp"

namespace kelmora {

// Puts the hints of the world's hint sources into the game: each into its
// character's message, word-wrapped into text boxes, in a fixed slot of a
// map's room text table; and rewrites four fixed texts (see
// patches/texts/hint_texts.hpp).
class PatchApplyHintText : public GamePatch {
public:
    // Fails with std::out_of_range: "map::at:  key not found" for a hint
    // source the world lacks (nothing of that map is written), "vector" for
    // a slot past a map's texts (that map's table is not written back); or
    // with the errors of Textbox and RoomTextTable::write_back.
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

}  // namespace kelmora
