/*
 * Applies the fixed edits of script_fix_tables to the data archive and the executable. Most tables
 * are written as they stand. Neutralized instructions get a new code in their first byte; the
 * executable pass of the same patch installs a handler for that code that only steps over the
 * instruction's length. The Cephas patch also blanks scenes and rewrites map 10's room texts.
 */
#include "patches/scripts/script_fix_patches.hpp"

#include "base/standard_errors.hpp"
#include "gamefiles/mips_code.hpp"
#include "gamefiles/mips_registers.hpp"
#include "gamefiles/room_text_table.hpp"
#include "patches/scripts/event_script_handlers.hpp"
#include "patches/scripts/script_fix_tables.hpp"

namespace kelmora {

using namespace script_fixes;

void PatchFixMapInconsistencies::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    write_byte_edits(data_archive, MAP_INCONSISTENCIES);
}

void PatchFixWrongMapTransitions::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    write_byte_edits(data_archive, MAP_TRANSITIONS);
}

void PatchNeutralizeMapVariantChanges::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    // Only the first byte of each five-byte instruction is replaced; the handler steps over the
    // other four.
    write_at_each(data_archive, MAP_VARIANT_CHANGES, {MAP_VARIANT_CODE});
}

void PatchNeutralizeMapVariantChanges::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    install_event_script_handler(executable, MAP_VARIANT_CODE, skip_instruction_handler(MAP_VARIANT_LENGTH));
}

void PatchNeutralizeFlags::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    write_at_each(data_archive, FLAG_SETTINGS, {FLAG_CODE});
    // The single edit is passed as a one-element span.
    write_byte_edits(data_archive, {&FLAG_AFTER_SETTINGS, 1});
}

void PatchNeutralizeFlags::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    install_event_script_handler(executable, FLAG_CODE, skip_instruction_handler(FLAG_LENGTH));
}

void PatchChangeFlagChecks::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    write_byte_edits(data_archive, FLAG_CHECKS);
}

void PatchAllowUsingConsumablesWhileFull::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    // The four checks become nops, then the result register is set to 1, so the item use reports
    // success.
    write_at_each(executable, CONSUMABLE_CHECKS, MipsCode().nop());
    executable.set_bytes(CONSUMABLE_RESULT, MipsCode().li(mips::v0, 1));
}

void PatchRemoveUselessCephas::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    write_at_each(data_archive, CEPHAS_SCENES, CEPHAS_SCENE_BYTES.to_bytes());

    RoomTextTable texts(CEPHAS_HINT_MAP, data_archive);
    // Each slot index is checked before it is assigned. The texts are written back only at the
    // end, although the scene bytes above are already written by then.
    if (texts.texts.size() <= CEPHAS_HINT_SLOT) throw_vector_out_of_range();
    texts.texts[CEPHAS_HINT_SLOT] = CEPHAS_HINT_TEXT;
    if (texts.texts.size() <= CEPHAS_EMPTIED_SLOT) throw_vector_out_of_range();
    // Slot 78 is emptied rather than removed, so the other slot numbers stay the same.
    texts.texts[CEPHAS_EMPTIED_SLOT].clear();
    texts.write_back(data_archive);
}

}  // namespace kelmora
