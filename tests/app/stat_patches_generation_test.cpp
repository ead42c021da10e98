/*
 * Runs whole generations through the patched-files fixture over the fixture enemy maps. Only the
 * random stats, enemy, speed and stat colour patches run. Each test then compares the object
 * section of every fixture enemy map in the stock archive with the same section in the patched
 * DATAS.BIN. A map counts as recoloured when its palette count grew. It counts as edited when its
 * section changed without palette growth. The tests check which switches lead to which kind of
 * change, and that with neither speeds nor colours the archive stays byte for byte the same.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/map_object_section.hpp"
#include "support/enemy_fixture_maps.hpp"
#include "support/game_files_run.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

// Whole generations on the patched-files road over the fixture world and a
// data archive of the fixture enemy maps, with the patch list of their
// settings reduced to the random stats, enemy, speed and stat colour
// patches, which hold the fixture tables.
struct StatPatchesRoad : testing::PatchedFilesRun {
    StatPatchesRoad() {
        // The archive must be set before write_files so that the generation reads the fixture
        // enemy maps.
        files.dataArchive = testing::enemy_maps_archive();
        write_files();
        run_only({"PatchRandomStats", "PatchRandomizeEnemies", "PatchRandomSpeed", "PatchStatColors"},
                 testing::use_fixture_enemy_tables);
    }

    // Reads the output file again from scratch on each call, so it must be called after generate.
    BinaryFile patched_archive() const { return BinaryFile(testing::read_file(scratch.file("patched/DATAS.BIN"))); }
};

// The palette count comes from the sprite header at the start of the map's object section.
std::uint32_t palette_count(const BinaryFile& archive, std::uint32_t map) {
    const ByteArray section = extract_map_section(archive, map, MapHeader::OBJECT_SECTION);
    return read_sprite_header(section).palette_count();
}

// The maps whose palette table grew, and those whose other bytes changed.
struct MapChanges {
    std::uint32_t recoloured = 0;
    std::uint32_t edited = 0;
};

MapChanges map_changes(const BinaryFile& before, const BinaryFile& after) {
    MapChanges changes;
    // Each map counts at most once. A map whose palette count grew counts as recoloured even if
    // other bytes changed too.
    for (const auto& [map, info] : testing::fixture_enemy_tables().map_infos) {
        if (palette_count(after, map) > palette_count(before, map)) {
            ++changes.recoloured;
        } else if (extract_map_section(after, map, MapHeader::OBJECT_SECTION) !=
                   extract_map_section(before, map, MapHeader::OBJECT_SECTION)) {
            ++changes.edited;
        }
    }
    return changes;
}

TEST(StatPatchesGenerations, SpeedsAndColoursEditTheEnemyMaps) {
    StatPatchesRoad road;
    // The transcript is printed when the generation fails, to show why.
    ASSERT_EQ(road.generate({"--random-stats=both", "--stat-types=hp,atk,spd", "--stat-colors=changed"}), "")
        << road.out.str();
    const BinaryFile stock(road.files.dataArchive);
    const MapChanges changes = map_changes(stock, road.patched_archive());
    EXPECT_GT(changes.recoloured, 0u);
    EXPECT_GT(changes.edited, 0u);
}

TEST(StatPatchesGenerations, SpeedsAloneEditInPlace) {
    StatPatchesRoad road;
    ASSERT_EQ(road.generate({"--random-stats=enemies", "--stat-types=spd"}), "") << road.out.str();
    const BinaryFile stock(road.files.dataArchive);
    const BinaryFile patched = road.patched_archive();
    // An equal size and no palette growth mean that speeds alone overwrite bytes without growing
    // any section.
    EXPECT_EQ(patched.size(), stock.size());
    const MapChanges changes = map_changes(stock, patched);
    EXPECT_EQ(changes.recoloured, 0u);
    EXPECT_GT(changes.edited, 0u);
}

TEST(StatPatchesGenerations, ColoursAfterTheEnemyPatchWithRandomHues) {
    StatPatchesRoad road;
    // Stat colours run after the enemy shuffle here and still add palettes.
    ASSERT_EQ(road.generate({"--enemies=shuffle", "--random-stats=both", "--stat-types=hp,spd", "--stat-colors=random"}),
              "")
        << road.out.str();
    const BinaryFile stock(road.files.dataArchive);
    EXPECT_GT(map_changes(stock, road.patched_archive()).recoloured, 0u);
}

TEST(StatPatchesGenerations, WithoutSpeedsOrColoursTheArchiveStays) {
    StatPatchesRoad road;
    ASSERT_EQ(road.generate({"--random-stats=both", "--stat-types=hp,atk"}), "") << road.out.str();
    // With only hp and atk chosen and no colours, none of the four patches changes the data
    // archive.
    EXPECT_EQ(road.patched_archive(), BinaryFile(road.files.dataArchive));
}

}  // namespace
}  // namespace kelmora
