/*
 * Tests make_random_stat_table. The checks cover which entity types each mode covers, fixed
 * outputs for pinned inputs, that the enemy draws come first, that linked types share their
 * partner's entry, and which percents and unit powers occur. keys_of and entry_codes reduce a
 * table to comparable values, and SEEDS, which includes 0 and 0xFFFFFFFF, feeds the property
 * tests.
 */
#include "patches/random_stat_table.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/settings_codes.hpp"
#include "tables/linked_entity_types.hpp"
#include "tables/random_stat_type_rows.hpp"

namespace kelmora {
namespace {

// The types that have an entry, ignoring the entries themselves.
std::set<uint32_t> keys_of(const RandomStatTable& table) {
    std::set<uint32_t> keys;
    for (const auto& [type, entry] : table) keys.insert(type);
    return keys;
}

// The entries in ascending type order, each as a letter for its percent
// (L 50, M 100, H 150) and its unit power.
std::string entry_codes(const RandomStatTable& table) {
    std::string codes;
    for (const auto& [type, entry] : table) {
        // Any other percent shows as '?', so a new value appears in the mismatch; a table starting
        // "M2H3" has 100 with power 2, then 150 with power 3.
        codes += entry.percent == 50 ? 'L' : entry.percent == 100 ? 'M' : entry.percent == 150 ? 'H' : '?';
        codes += std::to_string(entry.unitPower);
    }
    return codes;
}

const std::vector<uint32_t> SEEDS{0, 1, 7, 12345, 0x5A17B055, 0xFFFFFFFF};

TEST(RandomStatTable, ModesGiveTheEnemyTheBossOrAllTypes) {
    const std::set<uint32_t> enemies(RANDOM_STAT_ENEMY_TYPES.begin(), RANDOM_STAT_ENEMY_TYPES.end());
    const std::set<uint32_t> bosses(RANDOM_STAT_BOSS_TYPES.begin(), RANDOM_STAT_BOSS_TYPES.end());
    std::set<uint32_t> both = enemies;
    both.insert(bosses.begin(), bosses.end());
    ASSERT_EQ(enemies.size(), 36u);
    ASSERT_EQ(bosses.size(), 35u);
    // Set sizes of 36 and 35 that sum to 71 also show that neither list repeats a type and that
    // the two lists share none.
    ASSERT_EQ(both.size(), 71u);

    // The off mode gives an empty table.
    EXPECT_TRUE(make_random_stat_table(RANDOM_STATS_OFF, 12345, false).empty());
    EXPECT_EQ(keys_of(make_random_stat_table(RANDOM_STATS_ENEMIES, 12345, false)), enemies);
    EXPECT_EQ(keys_of(make_random_stat_table(RANDOM_STATS_BOSSES, 12345, false)), bosses);
    EXPECT_EQ(keys_of(make_random_stat_table(RANDOM_STATS_BOTH, 12345, false)), both);
}

// Pinned tables, cross-checked with a second implementation of the draws
// (the standard MT19937 and the draw rule written anew in another language).
TEST(RandomStatTable, PinnedTables) {
    struct Case {
        uint8_t mode;
        uint32_t seed;
        bool buffsOnly;
        std::string codes;
    };
    // With buffsOnly set, only M and H appear, two characters per type.
    const std::vector<Case> cases{
        {RANDOM_STATS_BOTH, 12345, false,
         "M2H3M2M3H3M3H2L3L3M2H3M3H3L2H3M2L2M3L3H2M2M2M2M2M3M3M2L2M3H2H2H2H2H2L2L2H3L3H2L2L2M3L3M3L3H2L3L3H3M3L2L2"
         "L2H3H3H3L3L3L3L3L3L3M2H2H3H3H2H2L2L3L2"},
        {RANDOM_STATS_BOTH, 0, true,
         "H2M3M3M2M2M3M2M2H3M2H3H3M3H2H2M3M3H2M3H2M2M2M2M3M3H2M3M2H3H2H2H2M3H2H2H2H2M3M2H3M3H2M3M2M3M2M3M3H2H3H2H2"
         "M2H3H3H3M2M2M2M2M2M3M2M3M2M2M2M2M2M3M3"},
        {RANDOM_STATS_BOSSES, 7, false, "M2H2H2M2M2M2M2H2M2L2L3H2H2H2H2M2M2H2H3H3H3M2M2M2M2M2L3M2H2H2H2H2H2M2H2"},
        {RANDOM_STATS_ENEMIES, 0xFFFFFFFF, false,
         "M2M2H3L2H3H3L3M2M3H3H3M3H3L2M2H3L3M3H2L3L2H3M3L2M3M2L2L2H3L2L2M3H3L2H3M2"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(entry_codes(make_random_stat_table(test.mode, test.seed, test.buffsOnly)), test.codes)
            << int{test.mode} << " " << test.seed;
    }
}

// The enemy types draw first, so with both lists they get what they get
// with the enemies alone.
TEST(RandomStatTable, EnemiesDrawFirst) {
    for (const uint32_t seed : SEEDS) {
        const RandomStatTable enemies = make_random_stat_table(RANDOM_STATS_ENEMIES, seed, false);
        const RandomStatTable both = make_random_stat_table(RANDOM_STATS_BOTH, seed, false);
        // Every enemy entry must match between the two modes for the same seed.
        for (const auto& [type, entry] : enemies) EXPECT_EQ(both.at(type), entry) << seed << " " << type;
    }
}

TEST(RandomStatTable, LinkedTypesTakeTheirPartnersEntry) {
    for (const uint32_t seed : SEEDS) {
        for (const uint8_t mode : {RANDOM_STATS_BOSSES, RANDOM_STATS_BOTH}) {
            for (const bool buffs_only : {false, true}) {
                const RandomStatTable table = make_random_stat_table(mode, seed, buffs_only);
                // Each linked type and its partner must hold equal entries for every seed, both
                // boss-including modes and both buffs settings.
                for (const auto& [type, partner] : linked_entity_types()) {
                    EXPECT_EQ(table.at(type), table.at(partner)) << seed << " " << type;
                }
            }
        }
    }
}

TEST(RandomStatTable, PercentsAndUnitPowers) {
    std::set<int32_t> mixed;
    std::set<int32_t> buffs;
    std::set<uint8_t> unit_powers;
    for (const uint32_t seed : SEEDS) {
        for (const auto& [type, entry] : make_random_stat_table(RANDOM_STATS_BOTH, seed, false)) {
            mixed.insert(entry.percent);
            unit_powers.insert(entry.unitPower);
        }
        for (const auto& [type, entry] : make_random_stat_table(RANDOM_STATS_BOTH, seed, true)) {
            buffs.insert(entry.percent);
        }
    }
    // Over all seeds, mixed draws reach 50, 100 and 150, buffs-only draws never reach 50, and unit
    // powers are only 2 or 3.
    EXPECT_EQ(mixed, (std::set<int32_t>{50, 100, 150}));
    EXPECT_EQ(buffs, (std::set<int32_t>{100, 150}));
    EXPECT_EQ(unit_powers, (std::set<uint8_t>{2, 3}));
}

}  // namespace
}  // namespace kelmora
