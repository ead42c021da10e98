#pragma once

// The oracle of the targets whose patches edit maps of a data archive: an
// edit that fails leaves the archive byte for byte as it was; one that
// succeeds changes only the maps it names, moves the others whole and keeps
// the MapTable in order up to its sentinel, the file size.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/map_table.hpp"
#include "support/clear_errors.hpp"

namespace fuzz {

// Whether the bytes [start, end) of `a` equal those [other_start,
// other_end) of `b`; ranges past the end of a file are never equal.
inline bool same_bytes(const kelmora::ByteArray& a, std::uint32_t start, std::uint32_t end, const kelmora::ByteArray& b,
                       std::uint32_t other_start, std::uint32_t other_end) {
    if (start > end || end > a.size() || other_start > other_end || other_end > b.size()) return false;
    return std::equal(a.begin() + start, a.begin() + end, b.begin() + other_start, b.begin() + other_end);
}

// Aborts unless every map but the named ones holds in `after` the bytes it
// held in `before`, the bytes in front of the first map are the same but
// for the table's entries, and the table ends at the file's end.
inline void require_other_maps_unchanged(const kelmora::BinaryFile& before, const kelmora::BinaryFile& after,
                                         const std::set<std::uint32_t>& edited) {
    using kelmora::MapTable;
    const MapTable old_table = MapTable::read(before);
    const MapTable new_table = MapTable::read(after);
    if (new_table.entries[MapTable::SENTINEL] != after.size() || old_table.entries[0] != new_table.entries[0] ||
        !same_bytes(before, 0, MapTable::FIRST_ENTRY, after, 0, MapTable::FIRST_ENTRY) ||
        !same_bytes(before, MapTable::END, old_table.entries[0], after, MapTable::END, new_table.entries[0])) {
        std::abort();
    }
    for (std::uint32_t map = 0; map < MapTable::MAP_COUNT; ++map) {
        const kelmora::MapSpan span = new_table.map_span(map, after);
        if (edited.contains(map)) continue;
        const kelmora::MapSpan old_span = old_table.map_span(map, before);
        if (!same_bytes(before, old_span.start, old_span.end, after, span.start, span.end)) std::abort();
    }
}

// Runs the edit of the named maps, which returns whether it may have
// changed the archive, and checks the oracle above.
template <typename Edit>
void require_whole_map_edit(kelmora::BinaryFile& archive, const std::set<std::uint32_t>& edited, Edit&& edit) {
    const kelmora::BinaryFile before = archive;
    bool changed = false;
    if (!result_or_clear_error([&] { changed = edit(); }) || !changed) {
        if (archive != before) std::abort();
        return;
    }
    require_other_maps_unchanged(before, archive, edited);
}

}  // namespace fuzz
