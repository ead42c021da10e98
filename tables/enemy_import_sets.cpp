/*
 * Builds the enemy import table on its first call. Each key row selects the block rows for its
 * type and source map, and pairs each block, in row order, with the type's shape rows in their row
 * order. A shape with a known quad step expands into a list of offsets. The table is keyed by
 * enemy_import_key.
 */
#include "tables/enemy_import_sets.hpp"

#include "tables/enemy_import_rows.hpp"

namespace kelmora {

namespace {

std::optional<std::vector<uint32_t>> quad_offsets(const EnemyImportShapeRow& shape) {
    if (shape.quad_step == UNKNOWN_QUAD_STEP) return std::nullopt;
    std::vector<uint32_t> offsets;
    offsets.reserve(shape.quad_count);
    // For first_quad 100, step 16 and 3 quads, the offsets are 100, 116 and 132.
    for (uint32_t i = 0; i < shape.quad_count; ++i) offsets.push_back(shape.first_quad + i * shape.quad_step);
    return offsets;
}

EnemyImportSet build_import_set(const EnemyImportKeyRow& key) {
    // The n-th block of the type in this source map has the n-th shape of
    // the type.
    std::vector<const EnemyImportShapeRow*> shapes;
    for (const EnemyImportShapeRow& shape : ENEMY_IMPORT_SHAPE_ROWS) {
        if (shape.enemy_type == key.enemy_type) shapes.push_back(&shape);
    }
    // Every record below takes the key's page mask as its page bits.
    EnemyImportSet set{{}, key.page_mask};
    for (const EnemyImportBlockRow& block : ENEMY_IMPORT_BLOCK_ROWS) {
        if (block.enemy_type != key.enemy_type || block.source_map != key.source_map) continue;
        // at throws std::out_of_range if a source map lists more blocks of the type than the type
        // has shapes.
        const EnemyImportShapeRow& shape = *shapes.at(set.records.size());
        set.records.push_back(EnemyImportRecord{shape.sprite_slot, block.source_map, block.block_offset,
                                                shape.block_size, block.stock_check, quad_offsets(shape),
                                                key.page_mask});
    }
    return set;
}

EnemyImportTable build_enemy_import_sets() {
    EnemyImportTable table;
    for (const EnemyImportKeyRow& key : ENEMY_IMPORT_KEY_ROWS) {
        // emplace keeps the first set if two key rows give the same type and map.
        table.emplace(enemy_import_key(key.enemy_type, key.source_map), build_import_set(key));
    }
    return table;
}

}  // namespace

const EnemyImportTable& enemy_import_sets() {
    static const EnemyImportTable table = build_enemy_import_sets();
    return table;
}

}  // namespace kelmora
