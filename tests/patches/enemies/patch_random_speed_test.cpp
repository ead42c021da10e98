/*
 * Tests apply_entity_speeds and PatchRandomSpeed on archives built from small object sections.
 * Each section's sprite table points slots at 400-byte definitions filled with 0xEE, except for
 * the speed words and duration bytes a spec names. apply_entity_speeds takes a percent per type
 * and a spec table, and returns how many definitions it rewrote. A type's slot is the low byte of
 * its number, so 329 (0x149) uses slot 0x49 and 330 uses 0x4A. The tests pin how speeds and
 * durations are rounded and which definitions are passed over: those changed from stock, absent or
 * past the table, shared, under bad header offsets, or with fields past the section.
 */
#include "patches/enemies/patch_random_speed.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/map_object_section.hpp"
#include "support/changed_bytes.hpp"
#include "support/enemy_map_fixture.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/out_of_range_message.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::build_object_section;
using testing::ObjectSectionParts;

// Definitions are this long, and definition_on reads back exactly this many bytes from a slot's
// start.
constexpr std::uint32_t DEFINITION_SIZE = 400;

// Type 329 with its stock speeds, and three duration bytes: flag and 15,
// flag and 1, flag and 100.
const EntitySpeedSpec SPEC_329{{{54, 96}, {68, 256}, {82, 208}}, std::vector<DurationFieldSpec>{{160, 0x8F}, {200, 0x81}, {240, 0xE4}}};
// Type 335's spec has one speed and an empty duration list. An empty list counts as known
// durations, unlike the nullopt used further down.
const EntitySpeedSpec SPEC_335{{{54, 3}}, std::vector<DurationFieldSpec>{}};

EntitySpeedTable fixture_speeds() { return {{329, SPEC_329}, {335, SPEC_335}}; }

ByteArray stock_definition(const EntitySpeedSpec& spec) {
    // Every byte no field names is 0xEE, so a rewrite can only show up in the spec's fields.
    ByteArray definition(DEFINITION_SIZE, 0xEE);
    for (const SpeedFieldSpec& field : spec.speed_fields) definition.set_word(field.offset, field.stock);
    for (const DurationFieldSpec& field : *spec.duration_fields) definition.set_byte(field.offset, field.stock);
    return definition;
}

// An object section whose sprite table points the slots at definitions:
// slot -> definition index, definitions placed one after another.
ByteArray speed_section(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& slots,
                        const std::vector<ByteArray>& definitions, std::uint32_t table_slots = 256) {
    ObjectSectionParts parts;
    std::uint32_t offset = 0x40;
    for (const ByteArray& definition : definitions) {
        parts.definitions.emplace_back(offset, definition);
        offset += static_cast<std::uint32_t>(definition.size());
    }
    parts.spriteTable.assign(table_slots, 0);
    // A slot's table entry gets its definition's start offset. at() checks bounds, so a slot or
    // index outside the table fails loudly instead of writing past it.
    for (const auto& [slot, index] : slots) parts.spriteTable.at(slot) = parts.definitions.at(index).first;
    parts.palettes = {testing::palette_of(1)};
    parts.entities = {testing::entity_record(0xC0, 0x49)};
    parts.events = {ByteArray{1, 0, 0, 0, 9, 9, 9, 9}};
    return build_object_section(parts);
}

BinaryFile archive_with(const std::vector<std::pair<std::uint32_t, ByteArray>>& sections) {
    std::vector<ByteArray> maps(MapTable::MAP_COUNT);
    // Each listed map gets an enemy map with the section and a 16-byte texture of 0x77. All other
    // maps stay empty.
    for (const auto& [map, section] : sections) maps[map] = testing::enemy_map(section, ByteArray(16, 0x77));
    return testing::make_archive(maps);
}

// The definition of slot `slot` of map `map`, as the archive holds it.
ByteArray definition_on(const BinaryFile& archive, std::uint32_t map, std::uint32_t slot) {
    const ByteArray section = extract_map_section(archive, map, 3);
    const SpriteHeader header = read_sprite_header(section);
    const std::uint32_t start = section.get_long(header.sprite_entry(slot));
    return section.slice(start, start + DEFINITION_SIZE);
}

// Values come out in spec order, speeds first and then durations, which is the order of the Case
// field lists.
std::vector<std::uint32_t> fields_of(const ByteArray& definition, const EntitySpeedSpec& spec) {
    std::vector<std::uint32_t> values;
    for (const SpeedFieldSpec& field : spec.speed_fields) values.push_back(definition.get_word(field.offset));
    for (const DurationFieldSpec& field : *spec.duration_fields) values.push_back(definition.get_byte(field.offset));
    return values;
}

TEST(RandomSpeed, Roundings) {
    struct Case {
        std::uint16_t stock;
        std::int32_t percent;
        std::uint16_t speed;
    };
    // Speeds scale with the percent, round to nearest, and stay between 1 and 65535. For example,
    // 3 at 150 is 4.5 and becomes 5, 0 becomes 1, and 50000 at 150 would be 75000, so it is held
    // at 65535.
    for (const Case& c : std::vector<Case>{{96, 150, 144}, {256, 150, 384}, {208, 150, 312}, {96, 50, 48},
                                           {256, 50, 128}, {208, 50, 104}, {3, 150, 5}, {1, 50, 1}, {0, 150, 1},
                                           {0, 50, 1}, {50000, 150, 65535}}) {
        EXPECT_EQ(scaled_speed(c.stock, c.percent), c.speed) << c.stock << " at " << c.percent;
    }
    struct DurationCase {
        std::uint8_t stock;
        std::int32_t percent;
        std::uint8_t duration;
    };
    // Durations scale against the percent. The low seven bits are divided by percent/100 and kept
    // between 1 and 127, and the 0x80 flag is kept as it was. For example, 0x8F holds 15, which
    // becomes 10 at 150 (0x8A). 0xE4 holds 100, which becomes 67 (0xC3), while at 50 it would be
    // 200 and is held at 127 (0xFF). 0x0F has no flag and stays without one (0x0A).
    for (const DurationCase& c : std::vector<DurationCase>{{0x8F, 150, 0x8A}, {0x8F, 50, 0x9E}, {0x81, 150, 0x81},
                                                           {0x81, 50, 0x82}, {0xE4, 150, 0xC3}, {0xE4, 50, 0xFF},
                                                           {0x00, 150, 0x01}, {0x0F, 150, 0x0A}}) {
        EXPECT_EQ(scaled_duration(c.stock, c.percent), c.duration) << int{c.stock} << " at " << c.percent;
    }
}

TEST(RandomSpeed, ScalesSpeedsWithThePercentageAndDurationsAgainstIt) {
    struct Case {
        std::int32_t percent;
        std::vector<std::uint32_t> fields;
    };
    for (const Case& c : std::vector<Case>{{150, {144, 384, 312, 0x8A, 0x81, 0xC3}}, {50, {48, 128, 104, 0x9E, 0x82, 0xFF}}}) {
        BinaryFile archive = archive_with({{7, speed_section({{0x49, 0}}, {stock_definition(SPEC_329)})}});
        const BinaryFile before = archive;
        // The archive holds one definition of type 329, so exactly one is rewritten, and its size
        // stays the same.
        EXPECT_EQ(apply_entity_speeds(archive, {{329, {c.percent, 2}}}, fixture_speeds()), 1u);
        EXPECT_EQ(fields_of(definition_on(archive, 7, 0x49), SPEC_329), c.fields) << c.percent;
        EXPECT_EQ(archive.size(), before.size());
        // Two bytes per speed, one per duration; 16-bit values that keep their
        // high byte change only one.
        EXPECT_LE(testing::changed_bytes(before, archive), 9u);
        EXPECT_GE(testing::changed_bytes(before, archive), 6u);
    }
}

TEST(RandomSpeed, HundredPercentChangesNothing) {
    BinaryFile archive = archive_with({{7, speed_section({{0x49, 0}}, {stock_definition(SPEC_329)})}});
    const BinaryFile before = archive;
    // At 100 every value equals its stock value, so nothing counts as rewritten and no byte moves.
    EXPECT_EQ(apply_entity_speeds(archive, {{329, {100, 2}}}, fixture_speeds()), 0u);
    EXPECT_EQ(archive, before);
}

TEST(RandomSpeed, OneChangedDurationLeavesTheTypeOnThatMapAlone) {
    ByteArray changed = stock_definition(SPEC_329);
    // Duration byte 200 no longer holds its stock 0x81, so type 329 on map 3 counts as changed and
    // is skipped.
    changed.set_byte(200, 0x82);
    BinaryFile archive = archive_with({
        {3, speed_section({{0x49, 0}, {0x4F, 1}}, {changed, stock_definition(SPEC_335)})},
        {9, speed_section({{0x49, 0}}, {stock_definition(SPEC_329)})},
    });
    const ByteArray before_329 = definition_on(archive, 3, 0x49);
    // Two definitions are rewritten: 335 on map 3 (3 becomes 5) and 329 on map 9 (96 becomes 144).
    // The altered 329 on map 3 is left as it was.
    EXPECT_EQ(apply_entity_speeds(archive, {{329, {150, 2}}, {335, {150, 2}}}, fixture_speeds()), 2u);
    EXPECT_EQ(definition_on(archive, 3, 0x49), before_329);
    EXPECT_EQ(definition_on(archive, 3, 0x4F).get_word(54), 5);
    EXPECT_EQ(definition_on(archive, 9, 0x49).get_word(54), 144);
}

TEST(RandomSpeed, TypesWithoutAFittingSlotOrKnownDurationsArePassedOver) {
    EntitySpeedTable speeds = fixture_speeds();
    speeds.emplace(336, EntitySpeedSpec{{{54, 3}}, std::nullopt});  // slot 0x50: durations unknown
    // Slot 0x49 is empty; slot 0x4F lies past the end of a table of 0x40
    // slots; slot 0x50 would fit but its type's durations are not known.
    const ByteArray section = speed_section({{0x20, 0}}, {stock_definition(SPEC_335)}, 0x40);
    BinaryFile archive = archive_with({{4, section}});
    const BinaryFile before = archive;
    EXPECT_EQ(apply_entity_speeds(archive, {{329, {150, 2}}, {335, {150, 2}}, {336, {150, 2}}}, speeds), 0u);
    EXPECT_EQ(archive, before);
}

TEST(RandomSpeed, SharedDefinitionIsScaledByTheLowerTypeOnly) {
    EntitySpeedTable speeds = fixture_speeds();
    speeds.emplace(330, SPEC_329);  // slot 0x4A, the same definition
    BinaryFile archive = archive_with({{7, speed_section({{0x49, 0}, {0x4A, 0}}, {stock_definition(SPEC_329)})}});
    // Slots 0x49 and 0x4A point at one definition. Only the lower type scales it, and only once,
    // so the speed is 144 rather than 144 scaled again, and the count is 1.
    EXPECT_EQ(apply_entity_speeds(archive, {{329, {150, 2}}, {330, {150, 2}}}, speeds), 1u);
    EXPECT_EQ(fields_of(definition_on(archive, 7, 0x49), SPEC_329),
              (std::vector<std::uint32_t>{144, 384, 312, 0x8A, 0x81, 0xC3}));
}

TEST(RandomSpeed, MapsWhoseOffsetsDoNotFitAreSkipped) {
    ByteArray section = speed_section({{0x49, 0}}, {stock_definition(SPEC_329)});
    // The table end is set to 40, below the table's start, and the map is skipped unchanged.
    section.set_long(4 * SpriteHeader::SPRITE_TABLE_END, 40);  // table ends before it starts
    BinaryFile archive = archive_with({{7, section}});
    const BinaryFile before = archive;
    EXPECT_EQ(apply_entity_speeds(archive, {{329, {150, 2}}}, fixture_speeds()), 0u);
    EXPECT_EQ(archive, before);
}

TEST(RandomSpeed, MapsWhoseSpriteTableStartsInTheHeaderAreSkipped) {
    // The sprite table's start moved back to 44 or 48: slot 0x49's entry
    // then lies inside the definition, which holds the definition's offset
    // there.
    for (const std::uint32_t table : {44u, 48u}) {
        ByteArray definition = stock_definition(SPEC_329);
        // Moving the table start shifts slot 0x49's entry into the definition. With a start of 48,
        // the entry sits at 48 + 4 * 0x49 = 340, which is definition byte 340 - 0x40 = 276.
        // Writing 0x40 there keeps the slot pointing at the definition, so only the table's start
        // decides the outcome: 44 is skipped and 48 is rewritten.
        definition.set_long(table + 4 * 0x49 - 0x40, 0x40);
        ByteArray section = speed_section({{0x49, 0}}, {definition});
        section.set_long(4 * SpriteHeader::SPRITE_TABLE, table);
        BinaryFile archive = archive_with({{7, section}});
        const BinaryFile before = archive;
        EXPECT_EQ(apply_entity_speeds(archive, {{329, {150, 2}}}, fixture_speeds()), table < 48 ? 0u : 1u) << table;
        EXPECT_EQ(archive == before, table < 48) << table;
    }
}

TEST(RandomSpeed, FieldsPastTheObjectSectionLeaveTheTypeAlone) {
    // Slot 0x4F's definition starts 4 bytes before the end of the object
    // section, which ends with a zero word; the texture section behind it
    // holds 0x77 bytes. Each field's stock value is what lies there.
    struct Case {
        const char* what;
        EntitySpeedSpec spec;
        std::uint32_t rewritten;
    };
    const std::vector<Case> cases{
        {"speed in the last two bytes", {{{2, 0x0000}}, std::vector<DurationFieldSpec>{}}, 1},
        {"speed one byte past", {{{3, 0x7700}}, std::vector<DurationFieldSpec>{}}, 0},
        {"speed past", {{{4, 0x7777}}, std::vector<DurationFieldSpec>{}}, 0},
        {"duration in the last byte", {{}, std::vector<DurationFieldSpec>{{3, 0x00}}}, 1},
        {"duration past", {{}, std::vector<DurationFieldSpec>{{4, 0x77}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteArray section = speed_section({}, {});
        const auto size = static_cast<std::uint32_t>(section.size());
        ASSERT_EQ(section.get_long(size - 4), 0u);
        // Slot 0x4F is pointed 4 bytes before the section's end, so a field's offset decides
        // whether it lies inside the trailing zero word or in the 0x77 texture behind it. A speed
        // at offset 2 fits in the last two bytes, and its 0 becomes 1. A speed at offset 3
        // straddles the end and leaves the type alone.
        section.set_long(read_sprite_header(section).sprite_entry(0x4F), size - 4);
        BinaryFile archive = archive_with({{4, section}});
        const BinaryFile before = archive;
        EXPECT_EQ(apply_entity_speeds(archive, {{335, {150, 2}}}, {{335, c.spec}}), c.rewritten);
        EXPECT_EQ(archive == before, c.rewritten == 0);
    }
}

TEST(RandomSpeed, ArchiveTooShortForTheMapTable) {
    // 1975 zero bytes are too short for the map table. The failed read throws std::out_of_range,
    // and the test pins its message.
    BinaryFile archive(ByteArray(1975, 0));
    EXPECT_EQ(out_of_range_message([&] { apply_entity_speeds(archive, {{329, {150, 2}}}, fixture_speeds()); }),
              "vector");
}

TEST(RandomSpeed, PatchRunsOnTheDataFilePass) {
    BinaryFile archive = archive_with({{7, speed_section({{0x49, 0}}, {stock_definition(SPEC_329)})}});
    PatchRandomSpeed patch({{329, {50, 2}}}, fixture_speeds());
    TinyWorld tiny;
    // The data-file pass applies the same scaling: 96 at 50 percent becomes 48.
    patch.patch_data_file(archive, tiny.items, tiny.world);
    EXPECT_EQ(definition_on(archive, 7, 0x49).get_word(54), 48);
}

}  // namespace
}  // namespace kelmora
