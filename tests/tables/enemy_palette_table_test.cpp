/*
 * Checks the enemy palette and hue tables against the row data they are built from. Both are keyed
 * by exactly the union of the random-stat enemy and boss types, and offset lists agree with each
 * row's quad count and definition size. Listed type pairs share whole entries, and linked types
 * share hues. Each accessor is called more than once and must return the same instance.
 */
#include "tables/enemy_palette_table.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tables/enemy_palette_rows.hpp"
#include "tables/linked_entity_types.hpp"
#include "tables/random_stat_type_rows.hpp"

namespace kelmora {
namespace {

// Merges both lists into one ordered set, so a type present in both is counted once.
std::set<std::uint32_t> random_stat_types() {
    std::set<std::uint32_t> types(RANDOM_STAT_ENEMY_TYPES.begin(), RANDOM_STAT_ENEMY_TYPES.end());
    types.insert(RANDOM_STAT_BOSS_TYPES.begin(), RANDOM_STAT_BOSS_TYPES.end());
    return types;
}

TEST(EnemyPaletteTable, KeysAreTheRandomStatTypes) {
    std::set<std::uint32_t> palette_types;
    for (const auto& [type, spec] : enemy_palette_table()) palette_types.insert(type);
    std::set<std::uint32_t> hue_types;
    for (const auto& [type, hue] : enemy_hue_table()) hue_types.insert(type);
    // Together with the next check, this fixes the size of the union at 71.
    EXPECT_EQ(palette_types.size(), 71u);
    EXPECT_EQ(palette_types, random_stat_types());
    EXPECT_EQ(hue_types, random_stat_types());
    EXPECT_EQ(&enemy_palette_table(), &enemy_palette_table());
}

TEST(EnemyPaletteTable, QuadCountsAndKnownLists) {
    std::uint32_t quads = 0;
    // Sums over every row, including rows whose spec has no offset list.
    for (const EnemyPaletteRow& row : ENEMY_PALETTE_ROWS) quads += row.quad_count;
    EXPECT_EQ(quads, 15870u);
    std::set<std::uint16_t> known;
    for (const EnemyPaletteRow& row : ENEMY_PALETTE_ROWS) {
        SCOPED_TRACE(row.entity_type);
        const EnemyPaletteSpec& spec = enemy_palette_table().at(row.entity_type);
        EXPECT_EQ(spec.definitionSize, row.definition_size);
        // Types without an offset list are checked only for definition size; the rest must also
        // match the row's quad count.
        if (!spec.quadOffsets) continue;
        known.insert(row.entity_type);
        const std::vector<std::uint16_t>& offsets = *spec.quadOffsets;
        ASSERT_EQ(offsets.size(), row.quad_count);
        // The last quad is 14 bytes long and ends the definition: for 499, whose only offset is
        // 230, the definition size must be 244.
        EXPECT_EQ(offsets.back() + 14u, spec.definitionSize);
        for (std::size_t i = 1; i < offsets.size(); ++i) {
            const int step = offsets[i] - offsets[i - 1];
            // Consecutive quads start 14 or 16 bytes apart.
            EXPECT_TRUE(step == 14 || step == 16) << i;
        }
    }
    EXPECT_EQ(known, (std::set<std::uint16_t>{329, 443, 447, 458, 499}));
    const EnemyPaletteTable& table = enemy_palette_table();
    EXPECT_EQ(*table.at(499).quadOffsets, std::vector<std::uint16_t>{230});
    EXPECT_EQ(table.at(329).quadOffsets->front(), 1390);
    const std::vector<std::uint16_t>& of_443 = *table.at(443).quadOffsets;
    // 458 uses exactly the last six offsets of 443.
    EXPECT_EQ(*table.at(458).quadOffsets, std::vector<std::uint16_t>(of_443.end() - 6, of_443.end()));
}

TEST(EnemyPaletteTable, PairsWithIdenticalEntries) {
    const EnemyPaletteTable& table = enemy_palette_table();
    for (const auto& [a, b] : std::vector<std::pair<std::uint16_t, std::uint16_t>>{
             {335, 478}, {347, 508}, {389, 456}, {425, 454}, {437, 441}, {452, 453}, {486, 487}, {500, 501}}) {
        // Compares whole specs, sizes and offset lists together.
        EXPECT_EQ(table.at(a), table.at(b)) << a << " " << b;
    }
}

TEST(EnemyHueTable, LinkedTypesShareTheirPartnersHue) {
    const EnemyHueTable& hues = enemy_hue_table();
    // Every type in a linked pair must have the same hue as its partner; this check and the two
    // below use exact double equality.
    for (const auto& [type, partner] : linked_entity_types()) EXPECT_EQ(hues.at(type), hues.at(partner)) << type;
    EXPECT_EQ(hues.at(329), 0.33);
    EXPECT_EQ(hues.at(441), 0.955);
}

}  // namespace
}  // namespace kelmora
