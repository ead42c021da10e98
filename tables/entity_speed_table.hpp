#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kelmora {

// Offsets count from the start of the type's sprite definition.

// A 16-bit little-endian speed value and its stock value.
struct SpeedFieldSpec {
    uint16_t offset;
    uint16_t stock;

    bool operator==(const SpeedFieldSpec&) const = default;
};

// A one-byte duration: bits 0 to 6 the count, bit 7 a flag kept on rescaling.
struct DurationFieldSpec {
    uint16_t offset;
    uint8_t stock;

    bool operator==(const DurationFieldSpec&) const = default;
};

struct EntitySpeedSpec {
    std::vector<SpeedFieldSpec> speed_fields;
    // Empty optional when the type's duration list is not known; such a type
    // cannot be checked against the stock game and is left unchanged.
    std::optional<std::vector<DurationFieldSpec>> duration_fields;

    bool operator==(const EntitySpeedSpec&) const = default;
};

using EntitySpeedTable = std::map<uint16_t, EntitySpeedSpec>;

// The 71 enemy and boss types whose speeds can be rescaled, by entity type;
// built on the first call and kept until exit. A type without an entry has no
// speed data.
const EntitySpeedTable& entity_speed_table();

}  // namespace kelmora
