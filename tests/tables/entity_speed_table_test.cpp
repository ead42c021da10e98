/*
 * Checks the per-type speed table against its source rows: the keys and boss count, speed field
 * offsets and stock values, pairs of types with matching entries, and duration fields. Duration
 * counts and spans come from the rows, and only a few types carry a full duration list. Rows are
 * walked in their own order, and each row's entry is fetched from the table, so a row without a
 * table entry fails the test. The table iterates in key order, so its first and last keys are the
 * lowest and highest types.
 */
#include "tables/entity_speed_table.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "tables/entity_speed_rows.hpp"

namespace kelmora {
namespace {

// Uses at, so a type missing from the table throws and fails the calling test instead of yielding
// a default entry.
const EntitySpeedSpec& speeds_of(uint16_t type) { return entity_speed_table().at(type); }

// Builds an expected duration list that gives every offset the same stock byte.
std::vector<DurationFieldSpec> durations(std::vector<uint16_t> offsets, uint8_t stock) {
    std::vector<DurationFieldSpec> fields;
    for (uint16_t offset : offsets) fields.push_back({offset, stock});
    return fields;
}

TEST(EntitySpeedTable, KeysAndGroups) {
    const EntitySpeedTable& table = entity_speed_table();
    EXPECT_EQ(&table, &entity_speed_table());
    ASSERT_EQ(table.size(), 71u);
    EXPECT_EQ(table.begin()->first, 329);
    EXPECT_EQ(table.rbegin()->first, 509);
    // The keys run from 329 to 509 with gaps, so the neighbours of both ends, and 0, must be
    // absent.
    for (uint16_t missing : {0, 328, 330, 510}) EXPECT_EQ(table.find(missing), table.end()) << missing;
    int bosses = 0;
    // Each boss row adds 1 and every other row adds 0.
    for (const EntitySpeedTypeRow& row : ENTITY_SPEED_TYPE_ROWS) bosses += row.group == EntityGroup::boss;
    EXPECT_EQ(bosses, 35);
}

TEST(EntitySpeedTable, SpeedFields) {
    std::size_t fields = 0;
    int types_with_fields = 0;
    int starting_at_54 = 0;
    std::map<uint16_t, int> stocks;
    std::vector<uint16_t> without_fields;
    for (const EntitySpeedTypeRow& row : ENTITY_SPEED_TYPE_ROWS) {
        SCOPED_TRACE(row.entity_type);
        const std::vector<SpeedFieldSpec>& speeds = speeds_of(row.entity_type).speed_fields;
        fields += speeds.size();
        if (speeds.empty()) {
            without_fields.push_back(row.entity_type);
            // Only boss types may have no speed fields.
            EXPECT_EQ(row.group, EntityGroup::boss);
            continue;
        }
        ++types_with_fields;
        // Counts the types whose first speed field sits at the lowest allowed offset.
        starting_at_54 += speeds.front().offset == 54;
        for (std::size_t i = 0; i < speeds.size(); ++i) {
            const SpeedFieldSpec& field = speeds[i];
            EXPECT_GE(field.offset, 54);
            EXPECT_LE(field.offset, 306);
            // Offsets lie on a 14-byte grid from 54 to 306, and 306 is 54 + 18 × 14, so a type has
            // at most 19 fields.
            EXPECT_EQ((field.offset - 54) % 14, 0);
            if (i > 0) {
                EXPECT_GT(field.offset, speeds[i - 1].offset);
            }
            EXPECT_GE(field.stock, 48);
            EXPECT_LE(field.stock, 512);
            // Stocks are multiples of 16 from 48 to 512.
            EXPECT_EQ(field.stock % 16, 0);
            ++stocks[field.stock];
        }
        // Both bytes of the last speed field lie well before the first
        // duration field.
        EXPECT_GE(row.first_duration_offset, speeds.back().offset + 6);
    }
    EXPECT_EQ(fields, 261u);
    EXPECT_EQ(types_with_fields, 62);
    EXPECT_EQ(starting_at_54, 53);
    EXPECT_EQ(without_fields, (std::vector<uint16_t>{418, 424, 446, 447, 463, 470, 471, 476, 493}));
    EXPECT_EQ(stocks.size(), 18u);
    // Of the 18 distinct stocks, 256 is used by 110 fields.
    EXPECT_EQ(stocks[256], 110);
    EXPECT_EQ(stocks.begin()->first, 48);
    EXPECT_EQ(stocks.rbegin()->first, 512);
}

TEST(EntitySpeedTable, SingleTypes) {
    // Offsets 54, 110 and 152 are 0, 4 and 7 grid steps from the start, each with its own stock.
    EXPECT_EQ(speeds_of(329).speed_fields, (std::vector<SpeedFieldSpec>{{54, 96}, {110, 256}, {152, 208}}));
    EXPECT_EQ(speeds_of(412).speed_fields, (std::vector<SpeedFieldSpec>{{208, 96}}));
    for (uint16_t type : {335, 478}) {
        const std::vector<SpeedFieldSpec>& speeds = speeds_of(type).speed_fields;
        ASSERT_EQ(speeds.size(), 11u);
        EXPECT_EQ(speeds.front(), (SpeedFieldSpec{54, 64}));
        EXPECT_EQ(speeds.back(), (SpeedFieldSpec{306, 96}));
    }
    EXPECT_EQ(speeds_of(500).speed_fields.size(), 10u);
    EXPECT_EQ(speeds_of(499).speed_fields, (std::vector<SpeedFieldSpec>{{54, 256}}));
}

TEST(EntitySpeedTable, TypesWithEqualFields) {
    for (auto [a, b] : std::vector<std::pair<uint16_t, uint16_t>>{
             {335, 478}, {347, 508}, {389, 456}, {425, 454}, {437, 441},
             {452, 453}, {486, 487}, {489, 492}, {490, 491}, {500, 501}}) {
        // These pairs compare the whole spec, duration data included.
        EXPECT_EQ(speeds_of(a), speeds_of(b)) << a << " " << b;
    }
    // Only the speed fields must match for these pairs.
    EXPECT_EQ(speeds_of(344).speed_fields, speeds_of(461).speed_fields);
    EXPECT_EQ(speeds_of(377).speed_fields, speeds_of(386).speed_fields);
    // 488 has the offsets of 490 with other stock values.
    const std::vector<SpeedFieldSpec>& a = speeds_of(488).speed_fields;
    const std::vector<SpeedFieldSpec>& b = speeds_of(490).speed_fields;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].offset, b[i].offset);
        // Every field of 488 carries 224 and every field of 490 carries 176, at the same offsets.
        EXPECT_EQ(a[i].stock, 224);
        EXPECT_EQ(b[i].stock, 176);
    }
}

TEST(EntitySpeedTable, DurationCountsAndSpans) {
    uint32_t total = 0;
    // Starts at the largest value, so the first row sets the minimum.
    uint16_t lowest = 0xffff;
    uint16_t highest = 0;
    const EntitySpeedTypeRow* longest = nullptr;
    const EntitySpeedTypeRow* shortest = nullptr;
    for (const EntitySpeedTypeRow& row : ENTITY_SPEED_TYPE_ROWS) {
        total += row.duration_count;
        lowest = std::min(lowest, row.first_duration_offset);
        highest = std::max(highest, row.last_duration_offset);
        // Strict comparisons keep the earliest row when two counts tie.
        if (!longest || row.duration_count > longest->duration_count) longest = &row;
        if (!shortest || row.duration_count < shortest->duration_count) shortest = &row;
        // Steps of 5 to 7 bytes between fields.
        const uint32_t span = row.last_duration_offset - row.first_duration_offset;
        // For 447, 17 fields from 60 to 150 give a span of 90, which lies between the bounds 5 ×
        // 16 = 80 and 7 × 16 = 112.
        EXPECT_GE(span, 5u * (row.duration_count - 1u)) << row.entity_type;
        EXPECT_LE(span, 7u * (row.duration_count - 1u)) << row.entity_type;
    }
    EXPECT_EQ(total, 21739u);
    EXPECT_EQ(lowest, 60);
    EXPECT_EQ(highest, 4690);
    EXPECT_EQ(longest->entity_type, 418);
    // 418 has the most duration fields, yet it is one of the types without speed fields.
    EXPECT_EQ(longest->duration_count, 868);
    EXPECT_EQ(shortest->entity_type, 447);
}

TEST(EntitySpeedTable, KnownDurationLists) {
    std::vector<uint16_t> known;
    for (const EntitySpeedTypeRow& row : ENTITY_SPEED_TYPE_ROWS) {
        const EntitySpeedSpec& entry = speeds_of(row.entity_type);
        // The row flag says whether a full list exists, and the table must agree.
        EXPECT_EQ(entry.duration_fields.has_value(), row.durations_known) << row.entity_type;
        if (!entry.duration_fields) continue;
        known.push_back(row.entity_type);
        const std::vector<DurationFieldSpec>& fields = *entry.duration_fields;
        ASSERT_EQ(fields.size(), row.duration_count);
        EXPECT_EQ(fields.front().offset, row.first_duration_offset);
        EXPECT_EQ(fields.back().offset, row.last_duration_offset);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // Each stock byte has its top bit set and a low seven-bit value from 1 to 100; for
            // example, 131 gives 3.
            EXPECT_NE(fields[i].stock & 0x80, 0);
            EXPECT_GE(fields[i].stock & 0x7f, 1);
            EXPECT_LE(fields[i].stock & 0x7f, 100);
            if (i == 0) continue;
            const int step = fields[i].offset - fields[i - 1].offset;
            EXPECT_TRUE(step >= 5 && step <= 7) << row.entity_type << " at " << fields[i].offset;
        }
    }
    // Only these three types carry a full duration list.
    EXPECT_EQ(known, (std::vector<uint16_t>{447, 463, 499}));

    EXPECT_EQ(*speeds_of(447).duration_fields,
              durations({60, 65, 71, 76, 82, 87, 93, 99, 104, 109, 116, 121, 126, 133, 138, 143, 150}, 131));
    EXPECT_EQ(*speeds_of(499).duration_fields,
              durations({60,  65,  70,  75,  81,  86,  91,  96,  102, 107, 112, 117, 123, 128, 133, 138,
                         144, 149, 154, 159, 165, 170, 175, 180, 186, 191, 196, 201, 207, 212, 217, 222},
                        138));
    // 463 has 48 fields: 24 with stock 141, then 24 whose stock alternates between 129 and 130.
    std::vector<DurationFieldSpec> expected = durations(
        {60, 65, 70, 75, 80, 85, 91, 96, 101, 106, 111, 116, 122, 127, 132, 137, 142, 147, 153, 158, 163, 168, 173, 178},
        141);
    const std::vector<uint16_t> alternating{184, 189, 194, 199, 204, 209, 216, 221, 226, 231, 236, 241,
                                            248, 253, 258, 263, 268, 273, 280, 285, 290, 295, 300, 305};
    // Even positions, starting at offset 184, take 129 and odd positions take 130.
    for (std::size_t i = 0; i < alternating.size(); ++i)
        expected.push_back({alternating[i], static_cast<uint8_t>(i % 2 == 0 ? 129 : 130)});
    EXPECT_EQ(*speeds_of(463).duration_fields, expected);
}

}  // namespace
}  // namespace kelmora
