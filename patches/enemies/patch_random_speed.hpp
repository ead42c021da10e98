#pragma once

#include <cstdint>

#include "gamefiles/binary_file.hpp"
#include "patches/game_patch.hpp"
#include "patches/random_stat_table.hpp"
#include "tables/entity_speed_table.hpp"

namespace kelmora {

// Scales, in every map of the data archive, the speed and duration fields of
// the sprite definition of each type whose percentage is not 100: speeds
// with the percentage, durations against it, always from the stock values
// of the speed table. A type is changed on a map only when every field it
// lists holds its stock value there; a map whose offsets do not fit and a
// type whose slot, definition or fields do not fit (or whose duration list
// the table lacks) are passed over in silence. Edits bytes in place. Returns
// the number of (map, type) pairs rewritten.
std::uint32_t apply_entity_speeds(BinaryFile& data_archive, const RandomStatTable& stats,
                                  const EntitySpeedTable& speeds = entity_speed_table());

// A speed scaled by a percentage, halves rounded up, within 1 to 65,535.
std::uint16_t scaled_speed(std::uint16_t stock, std::int32_t percent);
// A duration byte scaled against a percentage (bits 0 to 6, rounded to the
// nearest, within 1 to 127), its flag bit 7 kept.
std::uint8_t scaled_duration(std::uint8_t stock, std::int32_t percent);

class PatchRandomSpeed : public GamePatch {
public:
    explicit PatchRandomSpeed(RandomStatTable stats, EntitySpeedTable speeds = entity_speed_table());

    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;

    const RandomStatTable& stats() const { return stats_; }

private:
    RandomStatTable stats_;
    EntitySpeedTable speeds_;
};

}  // namespace kelmora
