/*
 * Builds the speed table on its first call. There is one entry per type row, and each entry
 * gathers that type's speed field rows and, when its durations are known, its duration field rows,
 * each in row order.
 */
#include "tables/entity_speed_table.hpp"

#include "tables/entity_speed_rows.hpp"

namespace kelmora {

namespace {

EntitySpeedSpec build_speed_entry(const EntitySpeedTypeRow& type) {
    EntitySpeedSpec entry;
    for (const SpeedFieldRow& row : SPEED_FIELD_ROWS) {
        // A type with no speed rows still gets an entry, with an empty list.
        if (row.entity_type == type.entity_type) entry.speed_fields.push_back(row.field);
    }
    // A type whose durations are known but which has no duration rows gets an empty list, which is
    // different from the absent list of an unknown type.
    if (type.durations_known) {
        std::vector<DurationFieldSpec> durations;
        // This only reserves capacity; the list's length comes from the matching rows.
        durations.reserve(type.duration_count);
        for (const DurationFieldRow& row : DURATION_FIELD_ROWS) {
            if (row.entity_type == type.entity_type) durations.push_back(row.field);
        }
        entry.duration_fields = std::move(durations);
    }
    return entry;
}

EntitySpeedTable build_entity_speed_table() {
    EntitySpeedTable table;
    for (const EntitySpeedTypeRow& type : ENTITY_SPEED_TYPE_ROWS) {
        table.emplace(type.entity_type, build_speed_entry(type));
    }
    return table;
}

}  // namespace

const EntitySpeedTable& entity_speed_table() {
    static const EntitySpeedTable table = build_entity_speed_table();
    return table;
}

}  // namespace kelmora
