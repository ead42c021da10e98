#pragma once

#include "gamefiles/byte_array.hpp"
#include "patches/game_patch.hpp"

namespace kelmora {

// The item-check instruction of the Lake Shrine's door: 0xC7, the ids of
// the crests still in the item pool in list order, the Fire Wand (16), zero
// bytes up to 10. Throws RandomizerException "Lake Shrine door: too many
// items" when the crest list holds 8 or more ids.
ByteArray build_item_check_instruction(const ItemTable& items);

// The handler of instruction 0xC7 (33 words): sets the script's condition
// flag when the hero holds every listed item, and steps over the 10 bytes.
ByteArray item_check_handler();

// Opens the Lake Shrine's door once the hero holds the crests left in the
// item pool and the Fire Wand: the door scripts test them with the new
// instruction 0xC7, whose handler the executable gains.
//
// Each pass checks before it writes, so a file it refuses stays unchanged:
// the data archive must hold the stock script ("Lake Shrine door:
// unexpected script", also on an archive patched before), the executable
// the stock handler of 0xC7 ("Lake Shrine door: instruction C7 is taken").
class PatchLakeShrineEarly : public GamePatch {
public:
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
};

}  // namespace kelmora
