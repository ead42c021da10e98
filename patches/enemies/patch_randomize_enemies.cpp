#include "patches/enemies/patch_randomize_enemies.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "base/randomizer_exception.hpp"
#include "base/standard_errors.hpp"
#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/enemies/enemy_import_plan.hpp"
#include "patches/enemies/enemy_map_rebuild.hpp"
#include "patches/enemies/enemy_type_fit.hpp"
#include "gamefiles/map_object_section.hpp"

namespace kelmora {

namespace {

// Entity record flags that every record the patch may retype has.
constexpr std::uint8_t ENEMY_FLAGS = 0xC0;
// Every type the patch writes lies in 0x100 to 0x1FF; a record holds the
// low byte.
constexpr std::uint16_t ENEMY_TYPE_HIGH_BYTE = 1;

void require_enemy_patch(bool condition, const std::string& text) {
    if (!condition) throw RandomizerException("Enemy patch: " + text);
}

std::string map_name(std::uint16_t map) { return "map " + std::to_string(map); }

// The offsets of the plan's entity records, each checked to hold the stock
// enemy of its entry, and each entry's new type checked.
std::vector<std::uint32_t> checked_record_positions(const ByteArray& archive, const std::vector<EnemyReplacement>& plan) {
    std::vector<std::uint32_t> positions;
    positions.reserve(plan.size());
    for (const EnemyReplacement& entry : plan) {
        const std::uint32_t position = find_entity_record(archive, entry.map, entry.entityIndex);
        const bool enemy = (archive.get_byte(position + ENTITY_FLAGS) & ENEMY_FLAGS) == ENEMY_FLAGS &&
                           archive.get_byte(position + ENTITY_TYPE) == (entry.stockType & 0xFF);
        require_enemy_patch(enemy, map_name(entry.map) + " record " + std::to_string(entry.entityIndex) +
                                       " is not the expected enemy");
        require_enemy_patch(entry.newType >> 8 == ENEMY_TYPE_HIGH_BYTE, "invalid replacement type");
        positions.push_back(position);
    }
    return positions;
}

// "a", "a and b", "a, b and c".
std::string in_words(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// Sprite blocks by source map, each with its slots.
using SpriteBlocks = std::map<std::uint16_t, std::set<std::uint16_t>>;

std::size_t block_count(const SpriteBlocks& blocks) {
    std::size_t count = 0;
    for (const auto& [map, slots] : blocks) count += slots.size();
    return count;
}

// "slot 5 on map 12, slots 6 and 9 on map 40".
std::vector<std::string> block_places(const SpriteBlocks& blocks) {
    std::vector<std::string> places;
    for (const auto& [map, slots] : blocks) {
        std::vector<std::string> numbers;
        for (const std::uint16_t slot : slots) numbers.push_back(std::to_string(slot));
        places.push_back((slots.size() == 1 ? "slot " : "slots ") + in_words(numbers) + " on map " + std::to_string(map));
    }
    return places;
}

// One piece of the enemy tables that the build lacks, for `count` places:
// "<singular> <places>" or "<plural> <places>".
void add_missing_table_data(std::vector<MissingGameData>& missing, const std::string& singular,
                            const std::string& plural, std::size_t count, const std::vector<std::string>& places) {
    if (count == 0) return;
    missing.push_back({(count == 1 ? singular : plural) + " " + in_words(places), "its enemy tables", "--enemies=off"});
}

// Makes the type writes and replaces the maps; a failure undoes the writes,
// and the replacement fails, if it does, before it changes anything.
void commit(BinaryFile& archive, const PendingWrites& type_writes, std::map<std::uint32_t, ByteArray>& new_maps) {
    PendingWrites old_bytes;
    for (const auto& [position, byte] : type_writes) {
        old_bytes[position] = archive.get_byte(position);
        archive.set_byte(position, byte);
    }
    if (new_maps.empty()) return;
    try {
        replace_map_blobs(archive, new_maps);
    } catch (...) {
        for (const auto& [position, byte] : old_bytes) archive.set_byte(position, byte);
        throw;
    }
}

}  // namespace

PatchRandomizeEnemies::PatchRandomizeEnemies(std::vector<EnemyReplacement> plan, EnemyTables tables)
    : plan_(std::move(plan)), tables_(tables) {}

void PatchRandomizeEnemies::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    const std::vector<std::uint32_t> positions = checked_record_positions(data_archive, plan_);
    const EnemyTypesByMap foreign_types = collect_foreign_enemy_types(plan_, tables_.native_types);
    const EnemyTypesByMap new_types = collect_new_enemy_types(plan_);

    // Every map that takes types from other maps: room, import plan, stock
    // data and the data this build must hold for it, lowest map first.
    std::map<std::uint16_t, EnemyImportPlan> import_plans;
    for (const auto& [map, foreign] : foreign_types) {
        const std::set<uint16_t>& types = map_at(new_types, map);
        require_enemy_patch(enemy_types_fit_map(map, types, tables_),
                            map_name(map) + " has no room for its new enemy types");
        EnemyImportPlan plan = plan_enemy_import(map, types, tables_);
        require_enemy_patch(check_import_stock_data(data_archive, map, plan, foreign),
                            map_name(map) + " cannot take enemies from other maps");
        for (const PlannedImport* import : imports_of_types(plan, foreign)) known_quad_offsets(*import);
        import_plans.emplace(map, std::move(plan));
    }
    PendingWrites type_writes;
    for (std::size_t i = 0; i < plan_.size(); ++i) type_writes[positions[i] + ENTITY_TYPE] = plan_[i].newType & 0xFF;

    // Each map is rebuilt on the side, from the new type bytes in its own
    // entity list and the stock source maps of the archive as it stands;
    // the archive changes only once every map is ready.
    const ArchiveMaps typed(data_archive, type_writes);
    SourceMaps sources(data_archive);
    std::map<std::uint32_t, ByteArray> new_maps;
    for (const auto& [map, plan] : import_plans) {
        new_maps.emplace(map, build_enemy_map(typed, map, plan, map_at(foreign_types, map), sources));
    }
    commit(data_archive, type_writes, new_maps);
}

std::vector<MissingGameData> PatchRandomizeEnemies::missing_game_data() const {
    const EnemyTypesByMap foreign_types = collect_foreign_enemy_types(plan_, tables_.native_types);
    const EnemyTypesByMap new_types = collect_new_enemy_types(plan_);
    std::vector<std::string> texture_maps;
    SpriteBlocks unchecked_blocks;
    SpriteBlocks blocks_without_quads;
    for (const auto& [map, foreign] : foreign_types) {
        const std::set<uint16_t>& types = map_at(new_types, map);
        // A map without room stops the data-file pass with its own error.
        if (!enemy_types_fit_map(map, types, tables_)) continue;
        const EnemyImportPlan plan = plan_enemy_import(map, types, tables_);
        if (!plan.stockCheck) texture_maps.push_back(std::to_string(map));
        for (const PlannedImport* import : imports_of_types(plan, foreign)) {
            if (!import->blockCheck) unchecked_blocks[import->sourceMap].insert(import->spriteSlot);
            if (!import->quadOffsets) blocks_without_quads[import->sourceMap].insert(import->spriteSlot);
        }
    }
    std::vector<MissingGameData> missing;
    add_missing_table_data(missing, "check word of the stock texture block of map",
                           "check words of the stock texture blocks of maps", texture_maps.size(), texture_maps);
    add_missing_table_data(missing, "check word of the stock sprite block of", "check words of the stock sprite blocks of",
                           block_count(unchecked_blocks), block_places(unchecked_blocks));
    add_missing_table_data(missing, "quad offsets of the sprite block of", "quad offsets of the sprite blocks of",
                           block_count(blocks_without_quads), block_places(blocks_without_quads));
    return missing;
}

std::uint32_t find_entity_record(const ByteArray& archive, std::uint32_t map, std::uint8_t entity_index) {
    // Sums in 64 bits: offsets near 2^32 cannot wrap past a test.
    const std::uint64_t start = archive.get_long(MapTable::entry_position(map));
    const std::uint64_t end = archive.get_long(MapTable::entry_position(map + 1));
    require_enemy_patch(start + MapHeader::SIZE <= end && end <= archive.size(), "invalid map table");
    const auto header_word = [&](std::size_t word) {
        return archive.get_long(static_cast<std::uint32_t>(start + 4 * word));
    };
    const std::uint64_t section = start + header_word(MapHeader::OBJECT_SECTION);
    const std::uint64_t section_end = start + header_word(MapHeader::OBJECT_SECTION + 1);
    require_enemy_patch(section + SpriteHeader::SIZE <= section_end && section_end <= end, "invalid map sections");

    std::uint64_t record = section + archive.get_long(static_cast<std::uint32_t>(section));
    for (std::uint32_t index = 0;; ++index, record += ENTITY_RECORD_SIZE) {
        require_enemy_patch(record + ENTITY_RECORD_SIZE <= section_end, "entity record outside list");
        const auto position = static_cast<std::uint32_t>(record);
        const bool list_end = archive.get_byte(position + ENTITY_END_MARK) == 0 &&
                              archive.get_byte(position + ENTITY_END_MARK + 1) == 0;
        require_enemy_patch(!list_end, "entity record outside list");
        if (index == entity_index) return position;
    }
}

EnemyTypesByMap collect_foreign_enemy_types(const std::vector<EnemyReplacement>& plan,
                                            const NativeEnemyTypeTable& native_types) {
    EnemyTypesByMap foreign;
    for (const EnemyReplacement& entry : plan) {
        const std::vector<uint16_t>& natives = map_at(native_types, entry.map);
        if (std::find(natives.begin(), natives.end(), entry.newType) == natives.end()) {
            foreign[entry.map].insert(entry.newType);
        }
    }
    return foreign;
}

EnemyTypesByMap collect_new_enemy_types(const std::vector<EnemyReplacement>& plan) {
    EnemyTypesByMap new_types;
    for (const EnemyReplacement& entry : plan) new_types[entry.map].insert(entry.newType);
    return new_types;
}

}  // namespace kelmora
