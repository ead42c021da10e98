/*
 * Copies each item's known slot and tier from the item table into that item's fixed-size record in
 * the executable's item information.
 */
#include "patches/texts/patch_apply_items_info.hpp"

#include "patches/item_records.hpp"
#include "world/item_table.hpp"

namespace kelmora {

void PatchApplyItemsInfo::patch_executable(PsxExeFile& executable, ItemTable& items, World&) {
    // Starting at 1 leaves item 0's record as it was.
    for (std::uint32_t id = 1; id < ITEM_COUNT; ++id) {
        const Item& item = items.items[id];
        const std::uint32_t info = ITEM_INFO_OFFSET + ITEM_INFO_SIZE * id;
        executable.set_word(info + ITEM_INFO_SLOT, item.known_slot());
        executable.set_word(info + ITEM_INFO_TIER, item.known_tier());
    }
}

}  // namespace kelmora
