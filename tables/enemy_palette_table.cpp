/*
 * Expands the palette rows into EnemyPaletteTable and the hue rows into EnemyHueTable. Each table
 * is built once, inside a function-local static, on its first call.
 */
#include "tables/enemy_palette_table.hpp"

#include "tables/enemy_palette_rows.hpp"

namespace kelmora {

namespace {

std::optional<std::vector<std::uint16_t>> quads_of(const EnemyPaletteRow& row) {
    if (row.quad_step == UNKNOWN_QUAD_STEP) return std::nullopt;
    if (row.quad_step == IRREGULAR_QUAD_STEPS) return std::vector<std::uint16_t>(TYPE_447_QUADS.begin(), TYPE_447_QUADS.end());
    std::vector<std::uint16_t> quads;
    for (std::uint16_t i = 0; i < row.quad_count; ++i) {
        // For type 443, the offsets run from 1254 to 1254 + 19 × 16 = 1558, 20 quads in all.
        quads.push_back(static_cast<std::uint16_t>(row.first_quad + row.quad_step * i));
    }
    return quads;
}

}  // namespace

const EnemyPaletteTable& enemy_palette_table() {
    static const EnemyPaletteTable table = [] {
        EnemyPaletteTable specs;
        for (const EnemyPaletteRow& row : ENEMY_PALETTE_ROWS) {
            // emplace would keep the first row if a type were repeated.
            specs.emplace(row.entity_type, EnemyPaletteSpec{row.definition_size, quads_of(row)});
        }
        return specs;
    }();
    return table;
}

const EnemyHueTable& enemy_hue_table() {
    static const EnemyHueTable table = [] {
        EnemyHueTable hues;
        // As with the palette table, a repeated type would keep its first hue.
        for (const EnemyHueRow& row : ENEMY_HUE_ROWS) hues.emplace(row.entity_type, row.hue);
        return hues;
    }();
    return table;
}

}  // namespace kelmora
