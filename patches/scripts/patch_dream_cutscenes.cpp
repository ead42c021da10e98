/*
 * Checks and writes the Nightmare mode's script edits in the data archive. dream_cutscene_patches
 * builds the edit list from the base table, plus the extra table when dream scenes are removed.
 * patch_data_file first compares every edit's expected bytes and every completion check, throwing
 * on the first mismatch. Only after that does it write the replacements, so a refused archive is
 * left as it was. prepare adds the dream-scene flags to the new-game flags, but only when dream
 * scenes are removed.
 */
#include "patches/scripts/patch_dream_cutscenes.hpp"

#include <limits>
#include <string>

#include "base/randomizer_exception.hpp"
#include "base/standard_errors.hpp"
#include "gamefiles/map_table.hpp"
#include "world/item_table.hpp"

namespace kelmora {

namespace {

// The archive position of the edit: its map's start, read from the map
// table each time, plus its offset.
std::uint64_t script_position(const ByteArray& archive, const ScriptPatch& patch) {
    // The map start is a 32-bit word in the archive's own map table. The sum is widened to 64
    // bits, so start 0xFFFFFFF0 plus offset 0x20 gives 0x100000010 instead of wrapping to 0x10.
    const std::uint32_t map_start = archive.get_long(MapTable::entry_position(static_cast<std::uint32_t>(patch.map)));
    return std::uint64_t{map_start} + static_cast<std::uint32_t>(patch.offset);
}

bool holds_expected_bytes(const ByteArray& archive, const ScriptPatch& patch) {
    const std::uint64_t position = script_position(archive, patch);
    for (std::size_t i = 0; i < patch.expected.size(); ++i) {
        // Bounds are checked byte by byte, so an edit that runs past the archive's end throws
        // rather than reading beyond it.
        if (position + i >= archive.size()) throw_vector_out_of_range();
        if (archive[position + i] != patch.expected[i]) return false;
    }
    return true;
}

void check_all(const ByteArray& archive, const std::vector<ScriptPatch>& patches, const std::string& message) {
    for (const ScriptPatch& patch : patches) {
        // Stops at the first failing edit, and the map number ends the message.
        if (!holds_expected_bytes(archive, patch)) throw RandomizerException(message + std::to_string(patch.map));
    }
}

}  // namespace

std::vector<ScriptPatch> dream_cutscene_patches(const PatchDreamCutscenes& patch) {
    std::vector<ScriptPatch> patches = dream_cutscene_base_patches();
    // The extra edits come after the base ones, and edits are written in this order.
    if (patch.removes_dream_scenes()) {
        const std::vector<ScriptPatch>& extra = dream_cutscene_extra_patches();
        patches.insert(patches.end(), extra.begin(), extra.end());
    }
    return patches;
}

void PatchDreamCutscenes::prepare(ItemTable& items) {
    if (!removes_dream_scenes()) return;
    items.newGameFlags.insert(items.newGameFlags.end(), DREAM_SCENE_FLAGS.begin(), DREAM_SCENE_FLAGS.end());
}

void PatchDreamCutscenes::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    check_all(data_archive, dream_cutscene_patches(*this), "Nightmare scenes: unexpected script bytes in map ");
    // Completion checks are only compared, never written.
    check_all(data_archive, dream_completion_checks(), "Nightmare scenes: unexpected completion code in map ");

    for (const ScriptPatch& patch : dream_cutscene_patches(*this)) {
        const std::uint64_t position = script_position(data_archive, patch);
        // Rejects a position that would be cut to 32 bits, rather than writing at a wrapped
        // offset.
        if (position > std::numeric_limits<std::uint32_t>::max()) throw_vector_out_of_range();
        data_archive.set_bytes(static_cast<std::uint32_t>(position), patch.replacement);
    }
}

}  // namespace kelmora
