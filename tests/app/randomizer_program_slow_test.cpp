// The randomizer program itself on the roads that edit game files, run in a
// folder as a player runs it with the stand-in disc tools: a normal run, a
// run that a signal ends while the image is built, and a write past the
// file size limit.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/disc_image.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_file_fixture.hpp"
#include "support/program_run.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::ProgramOutcome;
using testing::RandomizerFolder;
using testing::with;

const std::vector<std::string> CLASSIC{"--mode=classic", "--instant-text=N", "--preset=default"};

TEST(RandomizerProgramSlow, NormalRunBuildsTheImageAndLeavesTheInput) {
    RandomizerFolder folder;
    testing::write_text_file(folder.file("game.bin"), "earlier image");
    const fs::file_time_type input_written = fs::last_write_time(folder.file("input.bin"));
    const ProgramOutcome run = folder.run(with(CLASSIC, {"--outputrom=game.bin"}));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(names_in(folder.scratch.path().string()),
              (std::vector<std::string>{"game.bin", "game.cue", "game.json", "input.bin", "presets", "tools"}));
    EXPECT_EQ(fs::file_size(folder.file("input.bin")), INPUT_IMAGE_SIZE);
    EXPECT_EQ(fs::last_write_time(folder.file("input.bin")), input_written);
    EXPECT_FALSE(testing::read_fake_disc(folder.file("game.bin")).empty());
}

// A signal that ends the run while the image is built puts the earlier
// image and cue sheet back over what the build tool wrote.
TEST(RandomizerProgramSlow, RunEndedWhileTheImageIsBuiltKeepsTheEarlierImage) {
    RandomizerFolder folder;
    testing::write_text_file(folder.file("game.bin"), "earlier image");
    testing::write_text_file(folder.file("game.cue"), "earlier cue");
    // The stand-in writes part of an image, then the run is ended.
    folder.replace_tool("mkpsxiso", "printf part > \"$3\"\nkill -TERM $PPID\nexit 1");
    const ProgramOutcome run = folder.run(with(CLASSIC, {"--outputrom=game.bin"}));
    EXPECT_EQ(run.signal, SIGTERM) << run.out << run.err;
    EXPECT_EQ(testing::read_text_file(folder.file("game.bin")), "earlier image");
    EXPECT_EQ(testing::read_text_file(folder.file("game.cue")), "earlier cue");
    EXPECT_EQ(names_in(folder.scratch.path().string()),
              (std::vector<std::string>{"game.bin", "game.cue", "input.bin", "presets", "tmp_dump", "tools"}));
}

// On the patched-files road a write past the file size limit fails with the
// file's path and the reason, and leaves the earlier pair and nothing
// hidden beside it.
TEST(RandomizerProgramSlow, PatchedFilesPastTheFileSizeLimitKeepTheEarlierPair) {
    RandomizerFolder folder(RandomizerFolder::Image::Blank);
    const testing::FixtureGameFiles& files = testing::stock_fixture_game_files();
    testing::write_fixture_working_folder(files, folder.file("tmp_dump/"));
    fs::create_directories(folder.file("given"));
    testing::write_file(folder.file("given/DATAS.BIN"), files.dataArchive);
    testing::write_file(folder.file("given/KELM_CD.EXE"), files.mainExecutable);
    fs::create_directories(folder.file("patched"));
    testing::write_text_file(folder.file("patched/DATAS.BIN"), "earlier archive");
    testing::write_text_file(folder.file("patched/KELM_CD.EXE"), "earlier executable");
    const std::uint64_t limit = files.dataArchive.size() / 2;
    ASSERT_GT(limit, files.mainExecutable.size() + 8192);

    const ProgramOutcome run = folder.run(
        with(CLASSIC, {"--datas=given/DATAS.BIN", "--exe=given/KELM_CD.EXE", "--outputlog=log.json"}), {limit, false});
    EXPECT_EQ(run.signal, std::nullopt);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ERROR: Could not output binary file at './patched/DATAS.BIN': File too large\n");
    EXPECT_EQ(names_in(folder.file("patched")), (std::vector<std::string>{"DATAS.BIN", "KELM_CD.EXE"}));
    EXPECT_EQ(testing::read_text_file(folder.file("patched/DATAS.BIN")), "earlier archive");
    EXPECT_EQ(testing::read_text_file(folder.file("patched/KELM_CD.EXE")), "earlier executable");
}

// A damaged data archive fails at once with a message that names it, in
// memory of the order of the file: here the text table of map 10, which a
// patch reads, points each of its slots past its block at one long text,
// which copied once per slot would take gigabytes.
TEST(RandomizerProgramSlow, DamagedDataArchiveFailsAtOnceInBoundedMemory) {
    constexpr std::uint32_t MAP = 10;
    constexpr std::uint32_t SLOTS = 1000;
    constexpr std::uint32_t LONG_TEXT = 4 << 20;
    const testing::FixtureGameFiles& files = testing::stock_fixture_game_files();
    ByteArray damaged = files.dataArchive;
    const std::uint32_t map_start = MapTable::read(damaged).entries[MAP];
    const std::uint32_t block = map_start + damaged.get_long(map_start + 4 * MapHeader::TEXT_SECTION);
    constexpr std::uint32_t OUTSIDE = 0xFFF0;
    for (std::uint32_t slot = 0; slot < SLOTS; ++slot) damaged.set_word(block + 2 * slot, OUTSIDE);
    damaged.set_word(block + 2 * SLOTS, 0xFFFF);
    ASSERT_LT(block + OUTSIDE + LONG_TEXT, damaged.size());
    damaged.set_bytes(block + OUTSIDE, ByteArray(LONG_TEXT, 'x'));

    RandomizerFolder folder(RandomizerFolder::Image::Blank);
    testing::write_fixture_working_folder(files, folder.file("tmp_dump/"));
    fs::create_directories(folder.file("given"));
    testing::write_file(folder.file("given/DATAS.BIN"), damaged);
    testing::write_file(folder.file("given/KELM_CD.EXE"), files.mainExecutable);
    testing::ProgramConditions bounded;
    bounded.addressSpaceLimit = 4 * std::uint64_t{damaged.size()} + (std::uint64_t{512} << 20);
    const ProgramOutcome run = folder.run(
        with(CLASSIC, {"--datas=given/DATAS.BIN", "--exe=given/KELM_CD.EXE", "--outputlog=log.json"}), bounded);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "ERROR: Game file 'given/DATAS.BIN' is damaged: room text 0 of map 10 starts outside its block\n");
}

}  // namespace
}  // namespace kelmora
