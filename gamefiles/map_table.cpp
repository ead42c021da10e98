/*
 * Copies the map offset table between the archive and a MapTable, and turns a map number into its
 * byte span within the archive.
 */
#include "gamefiles/map_table.hpp"

#include "base/standard_errors.hpp"
#include "gamefiles/map_format.hpp"

namespace kelmora {

MapTable MapTable::read(const ByteArray& archive) {
    require_map_format(archive.size() >= END, "map table");
    MapTable table;
    for (std::uint32_t n = 0; n < table.entries.size(); ++n) table.entries[n] = archive.get_long(entry_position(n));
    return table;
}

void MapTable::write(ByteArray& archive) const {
    for (std::uint32_t n = 0; n < entries.size(); ++n) archive.set_long(entry_position(n), entries[n]);
}

MapSpan MapTable::map_span(std::uint32_t map, const ByteArray& archive) const {
    // Map 482 is the last allowed, so entries[map + 1] can reach the sentinel but never go past
    // the 484 entries.
    if (map >= MAP_COUNT) throw_vector_out_of_range();
    const MapSpan span{entries[map], entries[map + 1]};
    require_map_format(span.start <= span.end && span.end <= archive.size(), "invalid slice");
    return span;
}

}  // namespace kelmora
