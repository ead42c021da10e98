/*
 * Writes the cutscene and script-setting edits into the data archive from the fixed tables of
 * cutscene_tables.hpp. PatchRemoveCutscenes also adds a new-game flag in prepare, before the
 * archive is patched. The others write either a setting or fixed bytes at fixed offsets.
 * PatchSetCasinoWinCount writes only when its count has a row.
 */
#include "patches/scripts/cutscene_patches.hpp"

#include "patches/byte_edits.hpp"
#include "patches/scripts/cutscene_tables.hpp"
#include "world/item_table.hpp"

namespace kelmora {

using namespace cutscenes;

void PatchRemoveCutscenes::prepare(ItemTable& items) {
    // The flag goes into the item table's new-game flags, so a new game starts with the skipped
    // scenes marked as seen.
    items.newGameFlags.push_back(NewGameFlag::from_value(REMOVED_CUTSCENES_FLAG));
}

void PatchRemoveCutscenes::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    // The source bytes are copied out before any write, so they are the stock bytes whatever the
    // edits below change.
    const ByteArray copied =
        data_archive.slice(COPIED_SCRIPT_SOURCE, COPIED_SCRIPT_SOURCE + COPIED_SCRIPT_LENGTH);
    data_archive.set_bytes(COPIED_SCRIPT_TARGET, copied);
    write_byte_edits(data_archive, CUTSCENE_EDITS);
}

void PatchSetKingSnowDeathCount::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    data_archive.set_byte(KING_SNOW_DEATH_COUNT, deathCount_);
}

void PatchRemoveNavaInstances::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    const ByteArray bytes = NAVA_INSTANCE_BYTES.to_bytes();
    for (std::uint32_t k = 0; k < NAVA_STEPPED_INSTANCES; ++k) {
        // There are 21 places, 14 bytes apart. For example, k = 20 writes at 34514913 + 280 =
        // 34515193.
        data_archive.set_bytes(NAVA_FIRST_INSTANCE + NAVA_INSTANCE_STEP * k, bytes);
    }
    // The two remaining places do not follow the step, so they are listed separately.
    write_at_each(data_archive, NAVA_LAST_INSTANCES, bytes);
}

void PatchAdaptBlueChest::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    write_byte_edits(data_archive, BLUE_CHEST_EDITS);
}

void PatchSetCasinoWinCount::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    for (const CasinoRow& row : CASINO_ROWS) {
        // At most one row matches. A count other than 1, 2 or 3 writes nothing.
        if (row.wins != winCount_) continue;
        // Word i goes to CASINO_WORDS[i], so each row's three words line up with the three
        // offsets.
        for (std::size_t i = 0; i < row.words.size(); ++i) data_archive.set_word(CASINO_WORDS[i], row.words[i]);
    }
}

}  // namespace kelmora
