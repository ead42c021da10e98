/*
 * Reads a map's bytes as the archive would hold them once the pending writes were made. map()
 * slices the map's span from the archive and then overlays the writes that fall inside it.
 * section() cuts one section out of that result.
 */
#include "patches/enemies/archive_maps.hpp"

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_table.hpp"

namespace kelmora {

ByteArray ArchiveMaps::map(std::uint32_t n) const {
    const MapSpan span = MapTable::read(archive_).map_span(n, archive_);
    ByteArray bytes = archive_.slice(span.start, span.end);
    if (writes_ != nullptr) {
        // lower_bound starts at the first write at or after the span's start, and the loop stops
        // at its end; writes elsewhere are ignored.
        for (auto write = writes_->lower_bound(span.start); write != writes_->end() && write->first < span.end; ++write) {
            bytes[write->first - span.start] = write->second;
        }
    }
    return bytes;
}

ByteArray ArchiveMaps::section(std::uint32_t n, std::size_t s) const {
    return cut_map_section(map(n), s);
}

}  // namespace kelmora
