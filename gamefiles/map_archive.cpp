#include "gamefiles/map_archive.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "gamefiles/map_format.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"

namespace kelmora {

ByteArray extract_map_section(const BinaryFile& archive, std::uint32_t map) {
    const MapSpan span = MapTable::read(archive).map_span(map, archive);
    const ByteArray blob = archive.slice(span.start, span.end);
    const MapHeader header = parse_map_header(blob);
    return checked_slice(blob, header.offsets[MapHeader::TEXTURE_SECTION],
                         header.offsets[MapHeader::TEXTURE_SECTION + 1]);
}

std::uint32_t replace_map_blob(BinaryFile& archive, std::uint32_t map, ByteArray& blob) {
    if (const std::size_t tail = blob.size() % MAP_BLOCK; tail != 0) blob.resize(blob.size() + MAP_BLOCK - tail, 0);
    require_map_format(blob.size() <= MAP_LOADER_CAPACITY, "map loader capacity");

    MapTable table = MapTable::read(archive);
    const MapSpan span = table.map_span(map, archive);
    require_map_format(MapTable::END <= span.start, "invalid slice");
    require_map_format(table.entries[MapTable::SENTINEL] == archive.size(), "map sentinel");
    const std::size_t old_size = span.end - span.start;
    const std::size_t new_size = blob.size();
    // Offsets are 32-bit: the grown archive must still be addressable.
    require_map_format(new_size <= old_size || new_size - old_size <= std::numeric_limits<std::uint32_t>::max() - archive.size(),
                       "map sentinel");

    // One move of the bytes after the map, then the blob over the map's place.
    if (new_size > old_size) {
        archive.insert(archive.begin() + span.end, new_size - old_size, 0);
    } else if (new_size < old_size) {
        archive.erase(archive.begin() + span.start + new_size, archive.begin() + span.end);
    }
    std::copy(blob.begin(), blob.end(), archive.begin() + span.start);

    const auto growth = static_cast<std::uint32_t>(new_size - old_size);  // modulo 2^32
    for (std::uint32_t n = map + 1; n <= MapTable::SENTINEL; ++n) table.entries[n] += growth;
    table.write(archive);
    require_map_format(table.entries[MapTable::SENTINEL] == archive.size(), "map sentinel");
    return table.entries[MapTable::SENTINEL];
}

}  // namespace kelmora
