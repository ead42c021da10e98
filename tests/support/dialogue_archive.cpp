/*
 * Builds a data archive from fixture maps, filling every missing number up to the highest one with
 * an empty FixtureMap, and reads a map's texts back through RoomTextTable.
 */
#include "support/dialogue_archive.hpp"

#include "gamefiles/room_text_table.hpp"
#include "support/map_archive_fixture.hpp"

namespace kelmora::testing {

BinaryFile archive_with_maps(const FixtureMaps& maps) {
    std::vector<ByteArray> blobs;
    // The highest key comes from rbegin. An empty map set still gives one empty map, map 0.
    const std::uint32_t last = maps.empty() ? 0 : maps.rbegin()->first;
    for (std::uint32_t map = 0; map <= last; ++map) {
        const auto found = maps.find(map);
        blobs.push_back(found == maps.end() ? FixtureMap().build() : found->second.build());
    }
    return make_archive(blobs);
}

std::vector<std::string> map_texts(const BinaryFile& archive, std::uint32_t map) {
    return RoomTextTable(map, archive).texts;
}

}  // namespace kelmora::testing
