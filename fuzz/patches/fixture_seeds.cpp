// Writes the seeds that the fuzz targets of the whole passes and of the
// working folder's files take from the synthetic game files of the tests,
// which are too large to keep in the repository: fixture_seeds FOLDER
// writes FOLDER/<target>/<seed> for each, replacing what those folders
// held.
//
// - data_pass: for each row of the fixture's stock table that adds maps,
//   archives of those maps as the stock data archive holds them, behind
//   the front of that archive (its map table, rewritten, and the item
//   entry table after it); the other maps are empty. A row's maps are
//   split over several archives where they would make one too large for a
//   useful input. In such a short archive the fixed positions that some
//   rows write fall inside the maps. (The enemy maps serve the speed and
//   colour rows: the enemy plan spans all 87 of them, too large for one
//   useful input, so the enemy row stops at its check of the maps; the
//   object_section target fuzzes the enemy import.)
// - executable_pass: the stock main executable.
// - boot_executable, ending_executable, credits_executable, image_project:
//   the stock SLUS_987.65, END.EXE, CLOSING.EXE and build.xml.
//
// It also writes FOLDER/working_folder/: the working folder of the stock
// files without the data archive, which the targets of the whole passes
// copy at their start (building the files anew takes seconds).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "gamefiles/map_table.hpp"
#include "patches/working_folder.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_file_fixture.hpp"
#include "support/map_archive_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using kelmora::ByteArray;
using kelmora::MapTable;

// The bytes of the stock archive in front of its maps that the seeds keep.
constexpr std::uint32_t FRONT_SIZE = 4096;
// The most map bytes that one archive seed holds, unless one map is larger.
constexpr std::size_t MAP_BYTES_PER_SEED = 576 * 1024;

void write_seed(const fs::path& folder, const std::string& name, const ByteArray& bytes) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write the seed " + (folder / name).string());
}

fs::path fresh_folder(const fs::path& root, const std::string& target) {
    const fs::path folder = root / target;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// An archive of the stock front and the given maps of the stock archive.
ByteArray archive_of(const ByteArray& stock, const MapTable& table, const std::vector<std::uint32_t>& maps) {
    std::vector<ByteArray> blobs(MapTable::MAP_COUNT);
    for (const std::uint32_t map : maps) {
        const kelmora::MapSpan span = table.map_span(map, stock);
        blobs[map] = stock.slice(span.start, span.end);
    }
    return kelmora::testing::make_archive(blobs, stock.slice(0, FRONT_SIZE));
}

void write_data_archive_seeds(const fs::path& root, const ByteArray& stock) {
    const fs::path folder = fresh_folder(root, "data_pass");
    const MapTable table = MapTable::read(stock);
    for (const kelmora::testing::FixtureStockRow& row : kelmora::testing::fixture_stock_rows()) {
        if (!row.addMaps) continue;
        kelmora::testing::FixtureMaps added;
        row.addMaps(added);
        std::vector<std::vector<std::uint32_t>> seeds(1);
        std::size_t bytes = 0;
        for (const auto& [map, unused] : added) {
            const kelmora::MapSpan span = table.map_span(map, stock);
            if (!seeds.back().empty() && bytes + (span.end - span.start) > MAP_BYTES_PER_SEED) {
                seeds.emplace_back();
                bytes = 0;
            }
            seeds.back().push_back(map);
            bytes += span.end - span.start;
        }
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            const std::string name = std::string(row.patch) + (seeds.size() > 1 ? "-" + std::to_string(i + 1) : "");
            write_seed(folder, name, archive_of(stock, table, seeds[i]));
        }
    }
}

void write_file_seed(const fs::path& root, const std::string& target, const ByteArray& bytes) {
    write_seed(fresh_folder(root, target), "stock", bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fixture_seeds FOLDER\n";
        return 2;
    }
    try {
        const fs::path root = argv[1];
        const kelmora::testing::FixtureGameFiles& files = kelmora::testing::stock_fixture_game_files();
        write_data_archive_seeds(root, files.dataArchive);
        kelmora::testing::FixtureGameFiles working_folder = files;
        working_folder.dataArchive.clear();
        kelmora::testing::write_fixture_working_folder(working_folder, fresh_folder(root, "working_folder").string() + "/");
        write_file_seed(root, "executable_pass", files.mainExecutable);
        write_file_seed(root, "boot_executable", files.bootExecutable);
        write_file_seed(root, "ending_executable", files.endingExecutable);
        write_file_seed(root, "credits_executable", files.creditsExecutable);
        std::vector<std::string> paths;
        for (const auto& [path, bytes] : files.by_path()) paths.push_back(path);
        const std::string project = kelmora::testing::fake_disc_project(paths);
        write_file_seed(root, "image_project", ByteArray(project.begin(), project.end()));
    } catch (const std::exception& e) {
        std::cerr << "fixture_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
