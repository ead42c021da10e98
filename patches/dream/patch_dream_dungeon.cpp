/*
 * Carries out the dream-dungeon patch on both game files. patch_data_file runs
 * validate_dream_village on the real archive, then hands a copy to edit_dream_maps and moves the
 * copy back in only after every edit has returned. edit_dream_maps works in a fixed order: the
 * fixed script byte edits, Meia's doorways, the stock door effects, the side-door tile bits, then
 * add_map_script calls on the village map. The prompt calls all come before the door-effect calls,
 * and each add_map_script writes the map back before the next one runs. prompt_entries gathers,
 * for one door square, the enabled dreams whose door stands on it.
 */
#include "patches/dream/patch_dream_dungeon.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "patches/dream/dream_scripts.hpp"
#include "patches/dream/dream_texts.hpp"
#include "patches/dream/dream_village_checks.hpp"
#include "patches/dream/map_script_insertion.hpp"
#include "patches/optional_game_data.hpp"
#include "world/dream_tables.hpp"

namespace kelmora {

namespace {

// A door's square in the village. Equality is used both to drop duplicate squares and to match
// each dream to its square.
struct DoorSquare {
    std::uint8_t x;
    std::uint8_t y;
    bool operator==(const DoorSquare&) const = default;
};

constexpr std::string_view MEIA = "meia";
// The last two argument bytes of the warp into a gate map.
constexpr std::uint32_t GATE_WARP_ARG_4 = 4;
constexpr std::uint32_t GATE_WARP_ARG_5 = 73;
// A stock door effect becomes a jump over its own eight bytes.
const ByteArray DISABLED_DOOR_EFFECT{0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// The door-effect scripts trigger on the whole village.
constexpr TriggerRectangle WHOLE_VILLAGE{0x00, 0x00, 0x33, 0x3B};

// Clears only the given bits and leaves the rest of the byte alone; for example, byte 0x0F with
// bits 0x04 becomes 0x0B.
void clear_tile_bits(BinaryFile& archive, std::uint32_t tile, std::uint32_t byte, std::uint8_t bits) {
    archive.set_byte(tile + byte, archive.get_byte(tile + byte) & ~bits & 0xFF);
}

// Gives one entry per enabled dream whose door is on this square, in table order. Two dreams that
// share a door therefore end up in the same prompt.
std::vector<DreamPromptEntry> prompt_entries(const PatchDreamDungeon& patch, const ItemTable& items,
                                             DoorSquare square) {
    std::vector<DreamPromptEntry> entries;
    for (const DreamDungeonEntry& dream : dream_dungeon_entries()) {
        if (DoorSquare{dream.doorX, dream.doorY} != square || !patch.is_dream_enabled(dream)) continue;
        DreamPromptEntry entry;
        entry.requirementGroups = dream_gate_destinations(dream.gateMap, patch.splitBootsEffects != 0);
        // An empty group list means the gate asks for nothing, so requirementText keeps its
        // default value.
        if (!entry.requirementGroups.empty()) {
            entry.requirementText = build_nightmare_text(items, dream, entry.requirementGroups);
        }
        entry.promptText = build_dream_prompt_text(dream);
        entry.gateMap = dream.gateMap;
        entry.warpArgs = {dream.gateX, dream.gateY, dream.gateArg, GATE_WARP_ARG_4, GATE_WARP_ARG_5};
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

// The flag is stored as a 0 or 1 byte; the callers test it with != 0.
PatchDreamDungeon::PatchDreamDungeon(bool split_boots_effects, std::set<std::string> excluded_dreams,
                                     DreamHookDigests digests)
    : splitBootsEffects(split_boots_effects ? 1 : 0),
      excludedDreams(std::move(excluded_dreams)),
      digests_(std::move(digests)) {}

bool PatchDreamDungeon::is_dream_enabled(const DreamDungeonEntry& dream) const {
    // The key is matched exactly against the excluded set, which holds std::string, so it is
    // converted first.
    return !excludedDreams.contains(std::string(dream.key));
}

void PatchDreamDungeon::patch_data_file(BinaryFile& data_archive, ItemTable& items, World&) {
    validate_dream_village(data_archive);
    // The edits go to a copy so that an exception partway through leaves data_archive unchanged.
    BinaryFile copy(data_archive);
    edit_dream_maps(*this, copy, items);
    data_archive = std::move(copy);
}

void PatchDreamDungeon::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    install_dream_hook(executable, digests_);
}

// Each digest that is absent adds one entry naming its data file and the mode that runs without
// it; with both present the list is empty.
std::vector<MissingGameData> PatchDreamDungeon::missing_game_data() const {
    std::vector<MissingGameData> missing;
    if (!digests_.choiceHandler) {
        missing.push_back(missing_game_data_file("digest of the stock choice handler", CHOICE_HANDLER_DIGEST_DATA_FILE,
                                                 "--mode=classic"));
    }
    if (!digests_.choiceRoutine) {
        missing.push_back(missing_game_data_file("digest of the stock choice routine", CHOICE_ROUTINE_DIGEST_DATA_FILE,
                                                 "--mode=classic"));
    }
    return missing;
}

void edit_dream_maps(const PatchDreamDungeon& patch, BinaryFile& archive, const ItemTable& items) {
    for (const DreamScriptPatch& script : dream_script_patches()) {
        // Each offset is relative to its map's start, and that start is looked up in the archive
        // as it is now.
        archive.set_bytes(dream_map_offset(archive, script.map) + script.offset, script.newBytes);
    }

    const auto dreams = dream_dungeon_entries();
    for (const DreamDungeonEntry& dream : dreams) {
        // This applies only to Meia's entry, and only while she is enabled. Her doorways are
        // pointed one square below her door: a door at (10, 5) sends the player to (10, 6) on the
        // village map.
        if (dream.key != MEIA || !patch.is_dream_enabled(dream)) continue;
        for (const std::uint32_t doorway : find_meia_doorways(archive)) {
            archive.set_word(doorway + DOORWAY_TARGET_MAP, INOA_MAP);
            archive.set_byte(doorway + DOORWAY_TARGET_X, dream.doorX);
            archive.set_byte(doorway + DOORWAY_TARGET_Y, dream.doorY + 1u);
            archive.set_byte(doorway + DOORWAY_FLAG, 0);
        }
    }

    // squares keeps the order in which squares are first seen and holds no duplicates, so each
    // shared door gets one prompt and one door-effect script.
    std::set<std::uint32_t> houses;
    std::vector<DoorSquare> squares;
    for (const DreamDungeonEntry& dream : dreams) {
        if (!patch.is_dream_enabled(dream)) continue;
        houses.insert(dream.houseMap);
        const DoorSquare square{dream.doorX, dream.doorY};
        if (std::find(squares.begin(), squares.end(), square) == squares.end()) squares.push_back(square);
    }

    for (const DoorSquare& square : squares) {
        // A result of 0 means the square has no stock effect, and nothing is written then.
        if (const std::uint32_t effect = find_door_effect(archive, square.x, square.y); effect != 0) {
            archive.set_bytes(effect, DISABLED_DOOR_EFFECT);
        }
    }
    for (const InoaSideDoor& door : inoa_side_doors()) {
        if (!houses.contains(door.houseMap)) continue;
        // The tile offset is looked up again before each clear. Both the side-door bit and the
        // door bit of the side door's tile are cleared.
        clear_tile_bits(archive, door_tile_offset(archive, INOA_MAP, door.x, door.y), TILE_SIDE_DOOR_BYTE,
                        TILE_SIDE_DOOR_BIT);
        clear_tile_bits(archive, door_tile_offset(archive, INOA_MAP, door.x, door.y), TILE_DOOR_BYTE, TILE_DOOR_BIT);
    }

    for (const DoorSquare& square : squares) {
        const std::vector<DreamPromptEntry> entries = prompt_entries(patch, items, square);
        // entries is built before the call, and the lambda takes it by reference. The emitter runs
        // inside add_map_script while entries still exists.
        clear_tile_bits(archive, door_tile_offset(archive, INOA_MAP, square.x, square.y), TILE_DOOR_BYTE,
                        TILE_DOOR_BIT);
        // The trigger rectangle covers just this square, with x1 = x2 and y1 = y2.
        add_map_script(archive, INOA_MAP, {square.x, square.y, square.x, square.y},
                       [&](TextSlotContext& context) {
                           return emit_dream_prompt_script(square.x, square.y, entries, context);
                       });
    }
    const auto enabled = [&patch](const DreamDungeonEntry& dream) { return patch.is_dream_enabled(dream); };
    for (const DoorSquare& square : squares) {
        // This byte is read after the prompt loop has cleared the door bits, so it reflects the
        // edits made earlier in this pass.
        const std::uint8_t tile_byte =
            archive.get_byte(door_tile_offset(archive, INOA_MAP, square.x, square.y) + TILE_EFFECT_BYTE);
        // Every door-effect script triggers on the whole village and is added only after all the
        // prompt scripts.
        add_map_script(archive, INOA_MAP, WHOLE_VILLAGE, [&](TextSlotContext& context) {
            return emit_door_effect_script(enabled, patch.splitBootsEffects != 0, square.x, square.y, tile_byte,
                                           context);
        });
    }
}

}  // namespace kelmora
