// The village map of the dream dungeon (map 241, Inoa): its doorway
// records, tile grid, scripts and room texts as the dream patch checks and
// edits them. The input's first byte holds two settings (bit 0: split boots
// effects; bit 1: Olen's dream left alone); the rest is the whole map,
// header included, placed into a small data archive beside the stock bytes
// of the dream maps that the checks read (maps 362, 440 and 442 of the
// test fixture). The patch's data-file pass validates the village and dream
// maps, then adds a prompt script per dream door and a door-effect script
// per door to the village.
//
// Oracle: a pass that fails leaves the archive byte for byte unchanged; one
// that succeeds changes no map but the four, and keeps the map table whole.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/binary_file.hpp"
#include "patches/dream/dream_dungeon_tables.hpp"
#include "patches/dream/patch_dream_dungeon.hpp"
#include "support/dream_village_fixture.hpp"
#include "support/input_bytes.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/whole_map_edits.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace {

// The maps of the archive, the village's place held by each input in turn,
// and the numbers of the maps that the fixture fills: those the patch may
// edit.
struct DreamMaps {
    std::vector<kelmora::ByteArray> blobs;
    std::set<std::uint32_t> numbers;

    DreamMaps() {
        kelmora::testing::FixtureMaps maps;
        kelmora::testing::add_dream_dungeon_maps(maps);
        blobs.resize(maps.rbegin()->first + 1);
        for (const auto& [number, map] : maps) {
            numbers.insert(number);
            if (number != kelmora::INOA_MAP) blobs[number] = map.build();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static DreamMaps stock;
    static kelmora::ItemTable items;
    static kelmora::World world(items);

    fuzz::InputBytes input(data, size);
    const std::uint8_t settings = input.byte();
    const std::string_view village = input.rest();
    stock.blobs[kelmora::INOA_MAP].assign(village.begin(), village.end());
    kelmora::BinaryFile archive = kelmora::testing::make_archive(stock.blobs);

    std::set<std::string> left_alone;
    if ((settings & 2) != 0) left_alone.insert("olen");
    kelmora::PatchDreamDungeon patch((settings & 1) != 0, left_alone, {});
    fuzz::require_whole_map_edit(archive, stock.numbers, [&] {
        patch.patch_data_file(archive, items, world);
        return true;
    });
    return 0;
}
