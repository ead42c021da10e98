#pragma once

#include <cstdint>
#include <set>

#include "gamefiles/binary_file.hpp"
#include "patches/enemy_import_plan.hpp"
#include "patches/map_texture_pages.hpp"

namespace kelmora {

// The bytes of a map rebuilt with its imports: the map as `archive` holds
// it, with the sprite definitions of the plan's imports of the foreign types
// copied from the source maps of `sources` (whose decoded texture blocks the
// cache keeps), their texture pages copied into the map's texture block and
// their palettes added to its palette table. The old object section stays
// at the front of the new one, so offsets into the stock section stay
// valid; the parts that move follow it. The result is padded to whole
// blocks and fits the map loader. Reads only; fails with "Enemy import:
// ..." (the rebuild's own tests), "Dream prompt: ..." (map layouts) or "EZ:
// ..." (the texture codec).
ByteArray build_enemy_map(const BinaryFile& archive, std::uint32_t map, const EnemyImportPlan& plan,
                          const std::set<uint16_t>& foreign_types, TextureCache& sources);

// Rebuilds the map in the live archive from the source maps of the snapshot
// (of the live archive itself when there is none). With no foreign types it
// changes nothing; otherwise it checks the plan's stock data on the live
// archive first ("Enemy import: map N differs from the planned stock
// data"). A failure leaves the live archive as it was.
void rebuild_enemy_map(BinaryFile& live, std::uint32_t map, const EnemyImportPlan& plan,
                       const std::set<uint16_t>& foreign_types, const BinaryFile* snapshot);

}  // namespace kelmora
