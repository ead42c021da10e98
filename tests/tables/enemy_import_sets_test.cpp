/*
 * Tests the table returned by enemy_import_sets, a sorted map from packed type and map keys to
 * sets of records. The tests pin its key and record counts and its sort order. They check that
 * every record agrees with its key, with native_enemy_types and with ENEMY_IMPORT_SHAPE_ROWS. They
 * also check block alignment, quad spacing, a few fully spelled-out entries, and the message a
 * missing key produces.
 */
#include "tables/enemy_import_sets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "base/standard_errors.hpp"
#include "support/out_of_range_message.hpp"
#include "tables/enemy_import_rows.hpp"
#include "tables/enemy_types.hpp"
#include "tables/native_enemy_types.hpp"

namespace kelmora {
namespace {

// A key packs the type in the upper 16 bits and the source map in the lower 16, so 0x1490009 is
// type 0x149 from map 9.
uint16_t type_of(uint32_t key) { return static_cast<uint16_t>(key >> 16); }
uint16_t map_of(uint32_t key) { return static_cast<uint16_t>(key & 0xffff); }

// Evenly spaced offsets: steps(0x12e, 10, 16) runs 0x12e, 0x13e, …, 0x1be.
std::vector<uint32_t> steps(uint32_t first, uint32_t count, uint32_t step) {
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < count; ++i) offsets.push_back(first + i * step);
    return offsets;
}

TEST(EnemyImportSets, KeysAndRecordCounts) {
    const EnemyImportTable& table = enemy_import_sets();
    // Each call must return the same object, not a fresh copy.
    EXPECT_EQ(&table, &enemy_import_sets());
    EXPECT_EQ(table.size(), 119u);
    std::map<uint16_t, int> keys_per_type;
    std::map<std::size_t, int> sets_by_size;
    std::size_t records = 0;
    for (const auto& [key, set] : table) {
        ++keys_per_type[type_of(key)];
        ++sets_by_size[set.records.size()];
        records += set.records.size();
    }
    EXPECT_EQ(records, 157u);
    // 81 one-record sets and 38 two-record sets give 81 + 2 × 38 = 157 records over 119 keys.
    EXPECT_EQ(sets_by_size, (std::map<std::size_t, int>{{1, 81}, {2, 38}}));
    const std::map<uint16_t, int> expected_keys{
        {0x149, 11}, {0x14f, 11}, {0x152, 7}, {0x155, 9}, {0x158, 1}, {0x15b, 8}, {0x15e, 3},
        {0x164, 4},  {0x16a, 4},  {0x173, 2}, {0x179, 4}, {0x182, 3}, {0x191, 5}, {0x19a, 8},
        {0x1a9, 2},  {0x1ac, 2},  {0x1af, 3}, {0x1b5, 9}, {0x1b8, 4}, {0x1b9, 2}, {0x1bb, 3},
        {0x1c1, 3},  {0x1c6, 2},  {0x1c7, 3}, {0x1cd, 2}, {0x1d9, 4},
    };
    EXPECT_EQ(keys_per_type, expected_keys);
    // Keys sort by type, then by source map.
    auto after_last_slime = table.upper_bound(enemy_import_key(0x149, 0xffff));
    ASSERT_NE(after_last_slime, table.end());
    // Searching with map 0xffff lands past every key of type 0x149, so the key before it is that
    // type's last, from map 0x1bd.
    EXPECT_EQ(std::prev(after_last_slime)->first, 0x14901bdu);
    EXPECT_EQ(after_last_slime->first, 0x14f0007u);
}

TEST(EnemyImportSets, RecordsFollowTheirKeyAndTheirType) {
    std::map<uint16_t, const EnemyImportSet*> first_of_type;
    for (const auto& [key, set] : enemy_import_sets()) {
        SCOPED_TRACE(testing::Message() << std::hex << key);
        const uint16_t type = type_of(key);
        const std::vector<uint16_t>& natives = map_at(native_enemy_types(), map_of(key));
        EXPECT_NE(std::find(natives.begin(), natives.end(), type), natives.end()) << "not native to its source";
        // Exactly one page bit is set, and it lies among bits 0 to 4.
        EXPECT_EQ(std::popcount(set.page_mask), 1);
        EXPECT_EQ(set.page_mask & 0xe0, 0);
        ASSERT_FALSE(set.records.empty());
        for (std::size_t i = 0; i < set.records.size(); ++i) {
            const EnemyImportRecord& record = set.records[i];
            // A set's records take consecutive slots from the type's low byte, so type 0x149 gives
            // slots 0x49 and 0x4a.
            EXPECT_EQ(record.sprite_slot, (type & 0xff) + i);
            EXPECT_EQ(record.source_map, map_of(key));
            EXPECT_EQ(record.block_offset % 4, 0u);
            EXPECT_GE(record.block_size, 444u);
            EXPECT_LE(record.block_size, 7022u);
            EXPECT_EQ(record.page_bits, set.page_mask);
            if (record.quad_offsets) {
                const std::vector<uint32_t>& quads = *record.quad_offsets;
                ASSERT_FALSE(quads.empty());
                // The last quad starts 14 bytes before the block's end.
                EXPECT_EQ(quads.back(), record.block_size - 14);
                for (std::size_t q = 1; q < quads.size(); ++q) {
                    const uint32_t step = quads[q] - quads[q - 1];
                    EXPECT_TRUE(step == 14 || step == 16) << step;
                }
            }
        }
        if (set.records.size() == 2) {
            // The second block begins at the first multiple of 4 after the first.
            const EnemyImportRecord& a = set.records[0];
            const uint32_t end = a.block_offset + a.block_size;
            // A first block at 0x830 of 2316 bytes ends at 0x113c, already a multiple of 4, so the
            // second block starts right there with a gap of 0.
            EXPECT_EQ(set.records[1].block_offset, (end + 3) / 4 * 4);
            EXPECT_EQ(set.records[1].block_offset - end, type == 0x1cd ? 2u : 0u);
        }
        // Only offsets, pages and check words differ between source maps.
        auto [first, inserted] = first_of_type.emplace(type, &set);
        // The first set seen of each type becomes the reference; later sets of that type must
        // match its sizes, slots and quad offsets.
        if (inserted) continue;
        ASSERT_EQ(set.records.size(), first->second->records.size());
        for (std::size_t i = 0; i < set.records.size(); ++i) {
            EXPECT_EQ(set.records[i].sprite_slot, first->second->records[i].sprite_slot);
            EXPECT_EQ(set.records[i].block_size, first->second->records[i].block_size);
            EXPECT_EQ(set.records[i].quad_offsets, first->second->records[i].quad_offsets);
        }
    }
    // As many distinct types appear in the keys as ENEMY_TYPES lists.
    EXPECT_EQ(first_of_type.size(), ENEMY_TYPES.size());
}

TEST(EnemyImportSets, SomeNativePairsAreNoSource) {
    int native_pairs = 0;
    int without_key = 0;
    // Every key is native (checked above), so the 146 - 27 = 119 native pairs with a key match the
    // table's 119 keys.
    for (const auto& [map, natives] : native_enemy_types()) {
        for (uint16_t type : natives) {
            ++native_pairs;
            if (!enemy_import_sets().contains(enemy_import_key(type, map))) ++without_key;
        }
    }
    EXPECT_EQ(native_pairs, 146);
    EXPECT_EQ(without_key, 27);
}

TEST(EnemyImportSets, QuadShapes) {
    // The announced quad counts over all records of all keys.
    uint32_t quads = 0;
    for (const auto& [key, set] : enemy_import_sets()) {
        // Each key adds the quad count of every shape row of its type, once per source map.
        for (const EnemyImportShapeRow& shape : ENEMY_IMPORT_SHAPE_ROWS)
            if (shape.enemy_type == type_of(key)) quads += shape.quad_count;
    }
    EXPECT_EQ(quads, 19956u);
    int known = 0;
    for (const EnemyImportShapeRow& shape : ENEMY_IMPORT_SHAPE_ROWS) {
        SCOPED_TRACE(testing::Message() << std::hex << shape.enemy_type << " slot " << shape.sprite_slot);
        EXPECT_GE(shape.quad_count, 5);
        EXPECT_LE(shape.quad_count, 365);
        // The last quad lies 14 bytes before the end, 14 or 16 bytes from
        // the one before: the span fixes the steps only when they are all
        // of one size.
        const uint32_t span = shape.block_size - 14 - shape.first_quad;
        const uint32_t gaps = shape.quad_count - 1u;
        EXPECT_EQ(span % 2, 0u);
        EXPECT_GE(span, 14 * gaps);
        EXPECT_LE(span, 16 * gaps);
        // Mixed steps are recognised only when the span falls strictly between the extremes. For 5
        // quads over 60 bytes there are 4 gaps, and 56 < 60 < 64.
        if (shape.quad_step == UNKNOWN_QUAD_STEP) {
            EXPECT_NE(span, 14 * gaps);
            EXPECT_NE(span, 16 * gaps);
        } else {
            ++known;
            EXPECT_EQ(span, shape.quad_step * gaps);
        }
    }
    EXPECT_EQ(known, 7);
    // Types 0x1b5 and 0x1b9 share one shape, as do 0x1a9 and 0x1c6.
    auto first_record = [](uint32_t key) { return map_at(enemy_import_sets(), key).records.front(); };
    EXPECT_EQ(first_record(enemy_import_key(0x1b5, 3)).block_size, first_record(enemy_import_key(0x1b9, 443)).block_size);
    EXPECT_EQ(first_record(enemy_import_key(0x1a9, 27)).block_size, first_record(enemy_import_key(0x1c6, 343)).block_size);
}

TEST(EnemyImportSets, SlimeGelFromMapNine) {
    // The values match the checks above: slot 0x49 and 0x4a from type 0x149, map 9, offsets 0x830
    // and 0x113c, and page bits equal to the set's mask 0x01.
    const EnemyImportSet expected{{{0x49, 9, 0x830, 2316, UNKNOWN_CHECK_WORD, steps(0x56e, 58, 16), 0x01},
                                   {0x4a, 9, 0x113c, 460, UNKNOWN_CHECK_WORD, steps(0x12e, 10, 16), 0x01}},
                                  0x01};
    EXPECT_EQ(map_at(enemy_import_sets(), 0x1490009u), expected);
    // 58 quads 16 bytes apart from 0x56e end at 0x56e + 57 × 16 = 0x8fe, which is 2316 - 14.
    // Likewise 0x1be is 460 - 14.
    EXPECT_EQ(expected.records[0].quad_offsets->back(), 0x8feu);
    EXPECT_EQ(expected.records[1].quad_offsets->back(), 0x1beu);
}

TEST(EnemyImportSets, SingleKeys) {
    const EnemyImportSet& orc = map_at(enemy_import_sets(), 0x1580003u);
    EXPECT_EQ(orc.page_mask, 0x01);
    ASSERT_EQ(orc.records.size(), 1u);
    EXPECT_EQ(orc.records[0].sprite_slot, 0x58);
    EXPECT_EQ(orc.records[0].block_offset, 0x1b50u);
    EXPECT_EQ(orc.records[0].block_size, 6182u);
    EXPECT_FALSE(orc.records[0].quad_offsets.has_value());  // steps not known
    int orc_keys = 0;
    // The comparison adds as 0 or 1, counting the keys of type 0x158.
    for (const auto& [key, set] : enemy_import_sets()) orc_keys += type_of(key) == 0x158;
    EXPECT_EQ(orc_keys, 1);

    const EnemyImportSet& wood_man = map_at(enemy_import_sets(), enemy_import_key(0x1cd, 13));
    EXPECT_EQ(wood_man.page_mask, 0x04);
    ASSERT_EQ(wood_man.records.size(), 2u);
    EXPECT_EQ(wood_man.records[0].block_offset, 0x31e0u);
    EXPECT_EQ(wood_man.records[1].block_offset, 0x3858u);
    EXPECT_EQ(wood_man.records[1].quad_offsets, steps(0x16e, 5, 16));

    // Maps 18 and 450, and 84 and 411, hold their blocks at the same places.
    for (auto [type, a, b] : {std::tuple{0x152, 18, 450}, {0x19a, 18, 450}, {0x16a, 84, 411}, {0x173, 84, 411}}) {
        const EnemyImportSet& left = map_at(enemy_import_sets(), enemy_import_key(type, a));
        const EnemyImportSet& right = map_at(enemy_import_sets(), enemy_import_key(type, b));
        ASSERT_EQ(left.records.size(), right.records.size());
        for (std::size_t i = 0; i < left.records.size(); ++i)
            EXPECT_EQ(left.records[i].block_offset, right.records[i].block_offset);
    }
}

TEST(EnemyImportSets, MissingKeyFailsWithTheMapText) {
    // Type 0x149 is native to map 100, but map 100 is not one of its sources.
    for (uint32_t key : {enemy_import_key(0x149, 100), enemy_import_key(0x158, 4), 0u}) {
        // Each of these keys, 0 included, is absent from the table and must fail with exactly this
        // text, double space included.
        EXPECT_EQ(out_of_range_message([&] { map_at(enemy_import_sets(), key); }), "map::at:  key not found");
    }
}

}  // namespace
}  // namespace kelmora
