#include "gamefiles/map_archive.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "gamefiles/map_format.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"

namespace kelmora {

namespace {

// A map to replace: its number, its new bytes and where it lies now.
struct Replacement {
    std::uint32_t map;
    const ByteArray* blob;
    MapSpan span{};

    std::int64_t growth() const {
        return static_cast<std::int64_t>(blob->size()) - static_cast<std::int64_t>(span.end - span.start);
    }
};

// Moves the bytes of the archive after each replaced map (up to the next
// one) by the growth of the maps up to it, each run once, then copies the
// blobs into their places. Runs that move down go first, from the front;
// then runs that move up, from the back: no run then overwrites bytes that
// still have to move.
void move_maps(ByteArray& archive, const std::vector<Replacement>& replacements, std::size_t new_size) {
    const std::size_t old_size = archive.size();
    struct Run {
        std::size_t from, to, length;
    };
    std::vector<Run> runs;
    std::vector<std::size_t> blob_places;
    std::int64_t shift = 0;
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        blob_places.push_back(static_cast<std::size_t>(replacements[i].span.start + shift));
        shift += replacements[i].growth();
        const std::size_t from = replacements[i].span.end;
        const std::size_t end = i + 1 < replacements.size() ? replacements[i + 1].span.start : old_size;
        runs.push_back({from, static_cast<std::size_t>(static_cast<std::int64_t>(from) + shift), end - from});
    }
    if (new_size > old_size) archive.resize(new_size);
    std::uint8_t* bytes = archive.data();
    for (const Run& run : runs) {
        if (run.to < run.from) std::memmove(bytes + run.to, bytes + run.from, run.length);
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->to > run->from) std::memmove(bytes + run->to, bytes + run->from, run->length);
    }
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        std::copy(replacements[i].blob->begin(), replacements[i].blob->end(), archive.begin() + blob_places[i]);
    }
    if (new_size < old_size) archive.resize(new_size);
}

// Replaces the padded blobs, given in ascending map order.
std::uint32_t replace_padded_blobs(BinaryFile& archive, std::vector<Replacement> replacements) {
    MapTable table = MapTable::read(archive);
    std::uint32_t previous_end = MapTable::END;
    std::int64_t growth = 0;
    for (Replacement& replacement : replacements) {
        replacement.span = table.map_span(replacement.map, archive);
        require_map_format(previous_end <= replacement.span.start, "invalid slice");
        previous_end = replacement.span.end;
        growth += replacement.growth();
    }
    require_map_format(table.entries[MapTable::SENTINEL] == archive.size(), "map sentinel");
    // Offsets are 32-bit: the grown archive must still be addressable.
    const std::int64_t new_size = static_cast<std::int64_t>(archive.size()) + growth;
    require_map_format(new_size <= std::numeric_limits<std::uint32_t>::max(), "map sentinel");

    move_maps(archive, replacements, static_cast<std::size_t>(new_size));
    for (const Replacement& replacement : replacements) {
        const auto map_growth = static_cast<std::uint32_t>(replacement.growth());  // modulo 2^32
        for (std::uint32_t n = replacement.map + 1; n <= MapTable::SENTINEL; ++n) table.entries[n] += map_growth;
    }
    table.write(archive);
    require_map_format(table.entries[MapTable::SENTINEL] == archive.size(), "map sentinel");
    return table.entries[MapTable::SENTINEL];
}

}  // namespace

void pad_map_blob(ByteArray& blob) {
    if (const std::size_t tail = blob.size() % MAP_BLOCK; tail != 0) blob.resize(blob.size() + MAP_BLOCK - tail, 0);
    require_map_format(blob.size() <= MAP_LOADER_CAPACITY, "map loader capacity");
}

ByteArray cut_map_section(const ByteArray& map_bytes, std::size_t section) {
    const MapHeader header = parse_map_header(map_bytes);
    return checked_slice(map_bytes, header.offsets.at(section), header.offsets.at(section + 1));
}

ByteArray extract_map_section(const BinaryFile& archive, std::uint32_t map) {
    return extract_map_section(archive, map, MapHeader::TEXTURE_SECTION);
}

ByteArray extract_map_section(const BinaryFile& archive, std::uint32_t map, std::size_t section) {
    const MapSpan span = MapTable::read(archive).map_span(map, archive);
    return cut_map_section(archive.slice(span.start, span.end), section);
}

std::uint32_t replace_map_blob(BinaryFile& archive, std::uint32_t map, ByteArray& blob) {
    pad_map_blob(blob);
    return replace_padded_blobs(archive, {{map, &blob}});
}

std::uint32_t replace_map_blobs(BinaryFile& archive, std::map<std::uint32_t, ByteArray>& blobs) {
    std::vector<Replacement> replacements;
    for (auto& [map, blob] : blobs) {
        pad_map_blob(blob);
        replacements.push_back({map, &blob});
    }
    return replace_padded_blobs(archive, std::move(replacements));
}

}  // namespace kelmora
