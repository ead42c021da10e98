#include "patches/enemies/enemy_import_plan.hpp"

#include <map>
#include <string>

#include "base/standard_errors.hpp"
#include "gamefiles/crc32.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/enemy_import_error.hpp"
#include "patches/enemies/map_texture_pages.hpp"

namespace kelmora {

namespace {

// Fails, naming what this build lacks and the way to run without it, when a
// value of the enemy tables that the import needs is unknown.
void require_known_table_value(bool known, const std::string& what) {
    require_enemy_import(known, "this build lacks the " + what +
                                    "; turn enemy randomization off (--enemies=off) to run without it");
}

// Where a sprite block lies, for the messages.
std::string block_name(const PlannedImport& import) {
    return "sprite block of slot " + std::to_string(import.spriteSlot) + " on map " + std::to_string(import.sourceMap);
}

// The page assignments of one type: the type's page pairs (the first of two
// with the same source page counts), then a free page of the map for every
// other source page of the set, taken from `used_pages`.
std::map<uint8_t, uint8_t> assign_pages(uint16_t map, const EnemyTypeInfo& type_info, const EnemyImportSet& set,
                                        uint8_t& used_pages) {
    std::map<uint8_t, uint8_t> pages;
    for (const PagePair& pair : type_info.page_pairs) pages.emplace(pair.source_page, pair.target_page);
    for (uint8_t page = 0; page < 8; ++page) {
        if ((set.page_mask & (1u << page)) == 0 || pages.contains(page)) continue;
        uint8_t target = 0;
        while (target < ENEMY_TEXTURE_PAGE_COUNT && (used_pages & (1u << target)) != 0) ++target;
        require_enemy_import(target < ENEMY_TEXTURE_PAGE_COUNT, "no free texture page on map " + std::to_string(map));
        pages.emplace(page, target);
        used_pages |= static_cast<uint8_t>(1u << target);
    }
    return pages;
}

bool block_is_stock(const ByteArray& section, const PlannedImport& import) {
    // 64-bit: offset and size near 2^32 cannot wrap past the test.
    if (uint64_t{import.blockOffset} + import.blockSize > section.size()) return false;
    if (import.blockSize == 0) return *import.blockCheck == 0;
    const auto begin = section.begin() + import.blockOffset;
    return crc32({begin, begin + import.blockSize}) == *import.blockCheck;
}

}  // namespace

EnemyImportPlan plan_enemy_import(uint16_t map, const std::set<uint16_t>& new_types, const EnemyTables& tables) {
    const MapEnemyInfo& info = map_at(tables.map_infos, map);
    // Pages held whatever the enemies, and those of the native types that stay.
    uint8_t used_pages = info.page_mask;
    for (const NativeEnemyPages& native : info.native_pages) {
        if (new_types.contains(native.enemy_type)) used_pages |= native.page_bits;
    }
    EnemyImportPlan plan{info.stock_check, {}};
    for (const uint16_t type : new_types) {
        const auto importable = info.importable.find(type);
        if (importable == info.importable.end()) continue;
        const EnemyTypeInfo& type_info = importable->second;
        const EnemyImportSet& set = map_at(tables.import_sets, enemy_import_key(type, type_info.source_map));
        const std::map<uint8_t, uint8_t> pages = assign_pages(map, type_info, set, used_pages);

        PlannedTypeImport type_import{type, {}};
        for (const EnemyImportRecord& record : set.records) {
            PlannedImport import{record.sprite_slot,  record.source_map,   record.block_offset, record.block_size,
                                 record.stock_check,  record.quad_offsets, {}};
            for (const auto& [source, target] : pages) {
                if ((record.page_bits & (1u << source)) != 0) import.pagePairs.push_back({source, target});
            }
            type_import.imports.push_back(std::move(import));
        }
        plan.typeImports.push_back(std::move(type_import));
    }
    return plan;
}

bool check_import_stock_data(const ArchiveMaps& maps, uint16_t map, const EnemyImportPlan& plan,
                             const std::set<uint16_t>& foreign_types) {
    const std::vector<const PlannedImport*> imports = imports_of_types(plan, foreign_types);
    require_known_table_value(plan.stockCheck.has_value(),
                              "check word of the stock texture block of map " + std::to_string(map));
    for (const PlannedImport* import : imports) {
        require_known_table_value(import->blockCheck.has_value(), "check word of the stock " + block_name(*import));
    }

    if (crc32(maps.section(map, MapHeader::TEXTURE_SECTION)) != *plan.stockCheck) return false;
    for (const PlannedImport* import : imports) {
        if (!block_is_stock(maps.section(import->sourceMap, MapHeader::OBJECT_SECTION), *import)) return false;
    }
    return true;
}

const std::vector<uint32_t>& known_quad_offsets(const PlannedImport& import) {
    require_known_table_value(import.quadOffsets.has_value(), "quad offsets of the " + block_name(import));
    return *import.quadOffsets;
}

std::vector<const PlannedImport*> imports_of_types(const EnemyImportPlan& plan, const std::set<uint16_t>& types) {
    std::vector<const PlannedImport*> imports;
    for (const PlannedTypeImport& type_import : plan.typeImports) {
        if (!types.contains(type_import.type)) continue;
        for (const PlannedImport& import : type_import.imports) imports.push_back(&import);
    }
    return imports;
}

}  // namespace kelmora
