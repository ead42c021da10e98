/*
 * Finds each map's sprite table through the archive's map table, map header and sprite header,
 * checking every offset against the bounds that contain it. Then, for each stat entry whose
 * percentage is not 100, it finds the type's sprite definition, confirms that every listed field
 * still holds its stock value, and writes values scaled from those stock values. The stock check
 * means a definition that was already scaled is skipped, unless every scaled value equals its
 * stock value. PatchRandomSpeed keeps the two tables and runs this from patch_data_file.
 */
#include "patches/enemies/patch_random_speed.hpp"

#include <algorithm>

#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/map_object_section.hpp"

namespace kelmora {

namespace {

// Entries with this percentage are skipped and never written.
constexpr std::int32_t UNCHANGED_PERCENT = 100;

// Where one map's sprite table lies, as absolute file positions; nothing
// when the map's offsets do not fit.
struct SpriteTableSpan {
    std::uint64_t section = 0;      // start of the object section
    std::uint64_t section_end = 0;  // start of the texture section
    std::uint32_t table = 0;        // sprite table, from the section start
    std::uint32_t table_end = 0;
};

// The map runs from its own table entry to the next one; the section offsets in its header are
// relative to the map's start.
std::optional<SpriteTableSpan> sprite_table_span(const ByteArray& archive, std::uint32_t map) {
    const std::uint64_t start = archive.get_long(MapTable::entry_position(map));
    const std::uint64_t end = archive.get_long(MapTable::entry_position(map + 1));
    if (start + MapHeader::SIZE > end || end > archive.size()) return std::nullopt;
    SpriteTableSpan span;
    span.section = start + archive.get_long(static_cast<std::uint32_t>(start + 4 * MapHeader::OBJECT_SECTION));
    span.section_end = start + archive.get_long(static_cast<std::uint32_t>(start + 4 * MapHeader::TEXTURE_SECTION));
    // The object section must hold a whole sprite header and end at or before the texture section,
    // which must lie inside the map.
    if (span.section + SpriteHeader::SIZE > span.section_end || span.section_end > end) return std::nullopt;
    const auto section = static_cast<std::uint32_t>(span.section);
    span.table = archive.get_long(section + 4 * SpriteHeader::SPRITE_TABLE);
    span.table_end = archive.get_long(section + 4 * SpriteHeader::SPRITE_TABLE_END);
    // The table offsets are relative to the section: the table must begin after the header, must
    // not run backwards, and must end inside the section.
    if (span.table < SpriteHeader::SIZE || span.table_end < span.table || span.section + span.table_end > span.section_end) {
        return std::nullopt;
    }
    return span;
}

// The start of the sprite definition of the type's slot; nothing when the
// slot or its entry does not fit.
std::optional<std::uint64_t> definition_start(const ByteArray& archive, const SpriteTableSpan& span, std::uint32_t type) {
    // The slot is the low byte of the type: type 0x0312 uses slot 0x12, whose entry is at table +
    // 0x48.
    const std::uint32_t slot = type & 0xFF;
    if (std::uint64_t{span.table} + 4 * slot + 4 > span.table_end) return std::nullopt;
    const std::uint32_t definition = archive.get_long(static_cast<std::uint32_t>(span.section + span.table + 4 * slot));
    // The definition offset must point past the sprite header and stay below 2^31; it is turned
    // into an absolute position.
    if (definition < SpriteHeader::SIZE || static_cast<std::int32_t>(definition) < 0) return std::nullopt;
    return span.section + definition;
}

bool holds_stock_values(const ByteArray& archive, std::uint64_t definition, std::uint64_t section_end,
                        const EntitySpeedSpec& spec) {
    // Each field must lie before the section end (2 bytes for a word, 1 for a duration); a single
    // mismatch skips the type on this map.
    for (const SpeedFieldSpec& field : spec.speed_fields) {
        const std::uint64_t at = definition + field.offset;
        if (at + 2 > section_end || archive.get_word(static_cast<std::uint32_t>(at)) != field.stock) return false;
    }
    for (const DurationFieldSpec& field : *spec.duration_fields) {
        const std::uint64_t at = definition + field.offset;
        if (at + 1 > section_end || archive.get_byte(static_cast<std::uint32_t>(at)) != field.stock) return false;
    }
    return true;
}

void write_scaled_fields(ByteArray& archive, std::uint64_t definition, const EntitySpeedSpec& spec,
                         std::int32_t percent) {
    // No bounds checks here; these positions were checked by holds_stock_values, and the values
    // are computed from stock values, not from the current bytes.
    for (const SpeedFieldSpec& field : spec.speed_fields) {
        archive.set_word(static_cast<std::uint32_t>(definition + field.offset), scaled_speed(field.stock, percent));
    }
    for (const DurationFieldSpec& field : *spec.duration_fields) {
        archive.set_byte(static_cast<std::uint32_t>(definition + field.offset), scaled_duration(field.stock, percent));
    }
}

}  // namespace

std::uint16_t scaled_speed(std::uint16_t stock, std::int32_t percent) {
    // Example: stock 300 at 150% gives (45000 + 50) / 100 = 450; stock 3 at 50% gives 200 / 100 =
    // 2, so 1.5 rounds up; a result of 0 is clamped to 1.
    const std::int32_t speed = (std::int32_t{stock} * percent + 50) / 100;
    return static_cast<std::uint16_t>(std::clamp(speed, 1, 65535));
}

std::uint8_t scaled_duration(std::uint8_t stock, std::int32_t percent) {
    // Requires a positive percentage. Example: stock 0x8A (flag set, value 10) at 200% gives (1000
    // + 100) / 200 = 5, written as 0x85; at 50% it gives 1025 / 50 = 20.
    const std::int32_t duration = ((stock & 0x7F) * 100 + percent / 2) / percent;
    return static_cast<std::uint8_t>(std::clamp(duration, 1, 127) | (stock & 0x80));
}

std::uint32_t apply_entity_speeds(BinaryFile& data_archive, const RandomStatTable& stats,
                                  const EntitySpeedTable& speeds) {
    std::uint32_t rewritten = 0;
    for (std::uint32_t map = 0; map < MapTable::MAP_COUNT; ++map) {
        const std::optional<SpriteTableSpan> span = sprite_table_span(data_archive, map);
        if (!span) continue;
        // The stat entries are visited again for each map, and each type is cast to 16 bits to
        // look up its speed spec.
        for (const auto& [type, entry] : stats) {
            if (entry.percent == UNCHANGED_PERCENT) continue;
            const auto spec = speeds.find(static_cast<std::uint16_t>(type));
            // A type whose duration list this build lacks cannot be checked.
            if (spec == speeds.end() || !spec->second.duration_fields) continue;
            const std::optional<std::uint64_t> definition = definition_start(data_archive, *span, type);
            if (!definition || !holds_stock_values(data_archive, *definition, span->section_end, spec->second)) continue;
            write_scaled_fields(data_archive, *definition, spec->second, entry.percent);
            // Counts each (map, type) pair that was written.
            ++rewritten;
        }
    }
    return rewritten;
}

PatchRandomSpeed::PatchRandomSpeed(RandomStatTable stats, EntitySpeedTable speeds)
    : stats_(std::move(stats)), speeds_(std::move(speeds)) {}

void PatchRandomSpeed::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    // The item table and the world are not used; the returned count is discarded.
    apply_entity_speeds(data_archive, stats_, speeds_);
}

}  // namespace kelmora
