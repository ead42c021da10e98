#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "gamefiles/binary_file.hpp"
#include "patches/enemies/archive_maps.hpp"
#include "patches/enemies/enemy_import_plan.hpp"

namespace kelmora {

// The source maps of imports: their object sections and decoded texture
// blocks, each cut or decoded on first use and kept. The maps must not
// change while it lives.
class SourceMaps {
public:
    explicit SourceMaps(ArchiveMaps maps) : maps_(maps) {}

    const ByteArray& object_section(std::uint32_t map);
    const ByteArray& decoded_texture(std::uint32_t map);
    // How many texture blocks were decoded.
    std::size_t decode_count() const { return textures_.size(); }

private:
    ArchiveMaps maps_;
    std::map<std::uint32_t, ByteArray> sections_;
    std::map<std::uint32_t, ByteArray> textures_;
};

// The bytes of a map rebuilt with its imports: the map as `maps` holds it,
// with the sprite definitions of the plan's imports of the foreign types
// copied from their source maps, their texture pages copied into the map's
// texture block and their palettes added to its palette table. First checks
// the plan's stock data in `maps` ("Enemy import: map N differs from the
// planned stock data"). The old object section stays at the front of the
// new one, so offsets into the stock section stay valid; the parts that
// move follow it. The result is padded to whole blocks and fits the map
// loader. Reads only; fails with "Enemy import: ..." (the rebuild's own
// tests), "Dream prompt: ..." (map layouts) or "EZ: ..." (the texture
// codec).
ByteArray build_enemy_map(const ArchiveMaps& maps, std::uint32_t map, const EnemyImportPlan& plan,
                          const std::set<uint16_t>& foreign_types, SourceMaps& sources);

// Rebuilds the map in the live archive (build_enemy_map) with the source
// maps of the snapshot, or of the live archive itself when there is none.
// With no foreign types it changes nothing. A failure leaves the live
// archive as it was.
void rebuild_enemy_map(BinaryFile& live, std::uint32_t map, const EnemyImportPlan& plan,
                       const std::set<uint16_t>& foreign_types, const BinaryFile* snapshot);

}  // namespace kelmora
