/*
 * Sets the fanfare byte to 52 in the item record of every item id whose fanfare byte is 0, leaving
 * other values untouched.
 */
#include "patches/texts/patch_remove_items_fanfare.hpp"

#include "patches/item_records.hpp"
#include "world/item_table.hpp"

namespace kelmora {

namespace {

constexpr std::uint8_t NO_FANFARE = 52;

}  // namespace

void PatchRemoveItemsFanfare::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    for (std::uint32_t id = 0; id < ITEM_COUNT; ++id) {
        const std::uint32_t fanfare = item_record_offset(id) + ITEM_RECORD_FANFARE;
        // Only zero bytes change, so running the patch a second time alters nothing further.
        if (executable.get_byte(fanfare) == 0) executable.set_byte(fanfare, NO_FANFARE);
    }
}

}  // namespace kelmora
