/*
 * Checks that the generated fixture game files are self-consistent. The data archive's map table
 * must cover the whole file in 2048-byte-aligned maps whose headers and room text parse. The
 * executable, balance and string tables must keep their stated header sizes and record bounds. The
 * filler and FixtureMap helpers must place bytes as the other tests assume, and the working folder
 * must hold every file plus a project file listing them in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "gamefiles/room_text_table.hpp"
#include "patches/working_folder.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_file_fixture.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

using testing::FixtureGameFiles;
using testing::FixtureMap;

TEST(GameFileFixture, DataArchiveHasAConsistentMapTablePastTheFixedPositions) {
    const BinaryFile archive(testing::stock_fixture_game_files().dataArchive);
    const MapTable table = MapTable::read(archive);
    EXPECT_EQ(table.entries[0], testing::FIXTURE_FIRST_MAP);
    // The sentinel entry marks the end of the last map, so it must equal the archive size.
    EXPECT_EQ(table.entries[MapTable::SENTINEL], archive.size());
    for (std::uint32_t map = 0; map < MapTable::MAP_COUNT; ++map) {
        const MapSpan span = table.map_span(map, archive);
        // Each map span is a whole number of 2048-byte blocks.
        ASSERT_EQ((span.end - span.start) % 2048, 0u) << map;
        parse_map_header(archive.slice(span.start, span.end));
        EXPECT_NO_THROW(RoomTextTable(map, archive)) << map;
    }
    // The stock table's map-relative bytes land at their place in the map.
    EXPECT_EQ(archive.slice(table.entries[44] + 0x22BD1, table.entries[44] + 0x22BD4), (ByteArray{0x00, 0x69, 0xA8}));
}

TEST(GameFileFixture, ExecutablesAndTables) {
    const FixtureGameFiles& files = testing::stock_fixture_game_files();
    const PsxExeFile executable{BinaryFile(files.mainExecutable)};
    EXPECT_EQ(executable.load_address, 0x80020000u);
    EXPECT_EQ(executable.get_long(PsxExeFile::TEXT_SIZE_OFFSET), executable.size() - PsxExeFile::HEADER_SIZE);

    const ByteArray& balance = files.balance;
    ASSERT_EQ(balance.get_word(0), 1024);
    // The first word, 1024, is the offset just past 512 two-byte record offsets; each record's
    // length byte at +1 must keep the record inside the file and be at least 15 plus twice the
    // count at +14.
    for (std::uint32_t entry = 0; entry < 512; ++entry) {
        const std::uint32_t record = balance.get_word(2 * entry);
        ASSERT_LE(record + balance.get_byte(record + 1), balance.size()) << entry;
        ASSERT_GE(balance.get_byte(record + 1), 15u + 2 * balance.get_byte(record + 14)) << entry;
    }

    const ByteArray& strings = files.globalStrings;
    // String data starts at 2048, after the offset table, and entry 128 holds 0xFFFF.
    EXPECT_EQ(strings.get_word(0), 2048);
    EXPECT_EQ(strings.slice(2048, 2057), (ByteArray{'S', 't', 'r', 'i', 'n', 'g', ' ', '0', 0}));
    EXPECT_EQ(strings.get_word(2 * 128), 0xFFFF);
}

TEST(GameFileFixture, FillerHasNoZeroBytes) {
    const ByteArray filler = testing::filler_bytes(100000);
    EXPECT_EQ(filler.size(), 100000u);
    EXPECT_EQ(std::count(filler.begin(), filler.end(), 0), 0);
    // The filler pattern repeats at index 255, and the test requires it to contain no zero bytes.
    EXPECT_EQ(filler[255], filler[0]);
}

TEST(GameFileFixture, MapBytesGoIntoTheSectionThatHoldsThem) {
    FixtureMap map;
    map.sections[3] = ByteArray(8, 0);
    // Map offsets count from a 28-byte header, so 28 + 4 lands four bytes into section 3.
    map.set_bytes_at(28 + 4, {1, 2});  // section 3, the first non-empty one
    EXPECT_EQ(map.sections[3], (ByteArray{0, 0, 0, 0, 1, 2, 0, 0}));
    map.set_bytes_at(28 + 8 + 5, {7});  // past section 3: section 5 grows
    EXPECT_EQ(map.sections[5].size(), 8u);
    EXPECT_EQ(map.sections[5][5], 7);
    // A three-byte write starting at 28 + 6 runs past section 3's end at 28 + 8, so it throws
    // rather than splitting across sections.
    EXPECT_THROW(map.set_bytes_at(28 + 6, {1, 2, 3}), std::invalid_argument);

    map.set_text(2, "two");
    const ByteArray bytes = map.build();
    // The built map is padded to one 2048-byte block.
    EXPECT_EQ(bytes.size(), 2048u);
    const MapHeader header = parse_map_header(bytes);
    EXPECT_EQ(header.offsets[4], 28u + 8);
    // Section 4 is empty and starts after section 3's 8 bytes, and section 5's 8 bytes end at 28 +
    // 16.
    EXPECT_EQ(header.offsets[6], 28u + 16);
}

TEST(GameFileFixture, WorkingFolderHoldsEveryFileAndTheProjectFile) {
    const testing::ScratchFolder scratch;
    const FixtureGameFiles files = testing::small_fixture_game_files();
    const WorkingFolder folder(scratch.file("tmp_dump"));
    testing::write_fixture_working_folder(files, folder.root());

    std::vector<std::string> paths;
    for (const auto& [path, bytes] : files.by_path()) {
        EXPECT_EQ(testing::read_file(folder.path(path)), *bytes) << path;
        paths.push_back(path);
    }
    // The project file must list the fixture files in the order that by_path yields them.
    EXPECT_EQ(testing::fake_disc_project_paths(testing::read_text_file(folder.path(IMAGE_PROJECT_FILE))), paths);
}

}  // namespace
}  // namespace kelmora
