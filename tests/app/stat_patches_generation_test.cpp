#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/apply_game_patches.hpp"
#include "gamefiles/map_object_section.hpp"
#include "patches/patch_list.hpp"
#include "support/enemy_fixture_maps.hpp"
#include "support/fixture_generation.hpp"
#include "support/game_files_run.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

// Whole generations on the patched-files road over the fixture world and a
// data archive of the fixture enemy maps, with the patch list of their
// settings reduced to the random stats, enemy, speed and stat colour
// patches, which hold the fixture tables.
struct StatPatchesRoad : testing::GameFilesRun {
    StatPatchesRoad() {
        files.dataArchive = testing::enemy_maps_archive();
        testing::write_fixture_working_folder(files, environment.workingFolder.root());
        fs::create_directories(scratch.file("in"));
        testing::write_file(scratch.file("in/DATAS.BIN"), files.dataArchive);
        testing::write_file(scratch.file("in/KELM_CD.EXE"), files.mainExecutable);
        environment.runPatches = [](BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items, World& world,
                                    const RandomizerSettings& settings, const WorkingFolder& folder) {
            const std::set<std::string_view> kept{"PatchRandomStats", "PatchRandomizeEnemies", "PatchRandomSpeed",
                                                  "PatchStatColors"};
            PatchList list;
            for (PatchListEntry& entry : build_patch_list(settings, folder)) {
                if (kept.contains(entry.name)) list.push_back(std::move(entry));
            }
            testing::use_fixture_enemy_tables(list, settings);
            run_game_patches(list, data_archive, executable, items, world, folder);
        };
    }

    std::string generate(const std::vector<std::string>& switches) {
        std::vector<std::string> options{"--preset=default", "--mode=classic", "--datas=" + scratch.file("in/DATAS.BIN"),
                                         "--exe=" + scratch.file("in/KELM_CD.EXE"),
                                         "--patched-dir=" + scratch.file("patched"),
                                         "--outputlog=" + scratch.file("log.json")};
        options.insert(options.end(), switches.begin(), switches.end());
        return testing::run_fixture_generation(options, environment, out);
    }

    BinaryFile patched_archive() const { return BinaryFile(testing::read_file(scratch.file("patched/DATAS.BIN"))); }
};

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
    EXPECT_EQ(patched.size(), stock.size());
    const MapChanges changes = map_changes(stock, patched);
    EXPECT_EQ(changes.recoloured, 0u);
    EXPECT_GT(changes.edited, 0u);
}

TEST(StatPatchesGenerations, ColoursAfterTheEnemyPatchWithRandomHues) {
    StatPatchesRoad road;
    ASSERT_EQ(road.generate({"--enemies=shuffle", "--random-stats=both", "--stat-types=hp,spd", "--stat-colors=random"}),
              "")
        << road.out.str();
    const BinaryFile stock(road.files.dataArchive);
    EXPECT_GT(map_changes(stock, road.patched_archive()).recoloured, 0u);
}

TEST(StatPatchesGenerations, WithoutSpeedsOrColoursTheArchiveStays) {
    StatPatchesRoad road;
    ASSERT_EQ(road.generate({"--random-stats=both", "--stat-types=hp,atk"}), "") << road.out.str();
    EXPECT_EQ(road.patched_archive(), BinaryFile(road.files.dataArchive));
}

}  // namespace
}  // namespace kelmora
