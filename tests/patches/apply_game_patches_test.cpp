/*
 * Tests run_game_patches, which runs a list of patches over an in-memory data archive and
 * executable, and restore_untouched_balance_file, which keeps and restores a copy of the balance
 * file in a working folder. A PatchRun holds a scratch working folder, a small item table and
 * world, a 64-byte archive and the fixture executable. Each pass test builds recording patches
 * that append "prepare", "data", "executable" and "destroyed" lines to one shared log, then checks
 * the log's order and what ended up in memory or on disk. One balance test runs in a child process
 * with a file size limit, so that a write fails part way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "patches/apply_game_patches.hpp"
#include "patches/balance_file.hpp"
#include "support/child_process.hpp"
#include "support/game_file_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/recording_patch.hpp"
#include "support/scratch_folder.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::read_file;
using testing::recording;
using testing::recording_list;
using testing::ScratchFolder;
using testing::write_file;

// Small files and an empty working folder for running lists of patches.
struct PatchRun {
    ScratchFolder scratch;
    // Members are built in declaration order, so scratch exists before folder asks it for a path
    // below it.
    WorkingFolder folder{scratch.file("tmp_dump/")};
    TinyWorld tiny;
    // Every byte starts as 0xAA, so a patch that writes 1 to byte 0 shows in the archive.
    BinaryFile dataArchive{ByteArray(64, 0xAA)};
    PsxExeFile executable{BinaryFile(testing::small_fixture_game_files().mainExecutable)};
    // The recording patches of a test all append to this log, in the order their hooks run.
    std::vector<std::string> log;

    void run(const PatchList& list) {
        // Runs the three passes over this run's archive, executable, item table and world, with
        // the working folder for files on disk.
        run_game_patches(list, dataArchive, executable, tiny.items, tiny.world, folder);
    }
};

TEST(GamePatchPasses, EveryPrepareThenEveryDataPassThenEveryExecutablePass) {
    PatchRun run;
    {
        // The list lives in an inner block, so its patches are destroyed and log "destroyed"
        // before the log is compared.
        const PatchList list = recording_list({"A", "B", "C"}, run.log);
        run.run(list);
    }
    EXPECT_EQ(run.log, (std::vector<std::string>{"prepare A", "prepare B", "prepare C", "data A", "data B", "data C",
                                                 "executable A", "executable B", "executable C", "destroyed A",
                                                 "destroyed B", "destroyed C"}));
}

TEST(GamePatchPasses, AFailingPatchStopsTheLaterOnes) {
    PatchRun run;
    // A copy of the executable's bytes, taken before the run, so that C's edit at byte 3000 would
    // show if its hook ran.
    const ByteArray stock_executable = run.executable;
    {
        PatchList list = recording_list({"A", "B", "C"}, run.log);
        recording(list, 0).onDataFile = [](BinaryFile& data) { data.set_byte(0, 1); };
        // B throws in the data pass; randomizer_error returns the exception's message.
        recording(list, 1).onDataFile = [](BinaryFile&) { throw RandomizerException("B failed"); };
        recording(list, 2).onExecutable = [](PsxExeFile& executable, ItemTable&) { executable.set_byte(3000, 0); };
        EXPECT_EQ(randomizer_error([&] { run.run(list); }), "B failed");
    }
    EXPECT_EQ(run.log, (std::vector<std::string>{"prepare A", "prepare B", "prepare C", "data A", "data B",
                                                 "destroyed A", "destroyed B", "destroyed C"}));
    // Edits made before the failure stay in memory; nothing later ran.
    EXPECT_EQ(run.dataArchive.get_byte(0), 1);
    // The cast compares only the executable's bytes with the copy taken before the run.
    EXPECT_EQ(static_cast<const ByteArray&>(run.executable), stock_executable);
}

// A flag appended in the first pass by a patch late in the list is part of
// what a patch early in the list reads in the third.
TEST(GamePatchPasses, AFlagAddedInTheFirstPassReachesTheThird) {
    PatchRun run;
    const NewGameFlag scene_flag = NewGameFlag::from_value(0x10D400);
    std::vector<NewGameFlag> seen;
    PatchList list = recording_list({"new game", "other", "dream scenes"}, run.log);
    // Patch 0 runs first in the list but reads the flags only in the executable pass.
    recording(list, 0).onExecutable = [&](PsxExeFile&, ItemTable& items) { seen = items.newGameFlags; };
    // Patch 2 appends its flag in the prepare pass, before any patch's data or executable hook
    // runs.
    recording(list, 2).onPrepare = [&](ItemTable& items) { items.newGameFlags.push_back(scene_flag); };
    // The flags before the run; expected is these plus scene_flag once.
    const std::vector<NewGameFlag> before = run.tiny.items.newGameFlags;

    run.run(list);

    std::vector<NewGameFlag> expected = before;
    expected.push_back(scene_flag);
    EXPECT_EQ(seen, expected);
}

// Each generation's balance patches start from the file as extracted, even
// when an earlier generation or run saved its edits into the working folder.
TEST(GamePatchPasses, BalancePatchesStartFromTheExtractedFile) {
    PatchRun run;
    const std::string balance_path = run.folder.path(BALANCE_FILE);
    // Creates the DATA subfolder of the working folder so that the balance file can be written
    // there.
    std::filesystem::create_directories(run.scratch.file("tmp_dump/DATA"));
    const ByteArray extracted = testing::small_fixture_game_files().balance;
    write_file(balance_path, extracted);

    std::vector<ByteArray> loaded;
    // Loads the balance file from disk, records its bytes, doubles one byte past the first 1024
    // and saves it back, so every later load after an edit differs from the extracted file.
    const auto balance_patch = [&](BinaryFile&) {
        BinaryFile balance(balance_path);
        loaded.push_back(balance);
        balance.set_byte(1024 + 2, balance.get_byte(1024 + 2) * 2);
        balance.save(balance.path);
    };
    // Two generations, each with a new list run over the same working folder, so the second starts
    // where the first saved its edits.
    for (int generation = 0; generation < 2; ++generation) {
        PatchList list = recording_list({"armour", "stats"}, run.log);
        recording(list, 0).onDataFile = balance_patch;
        recording(list, 1).onDataFile = balance_patch;
        run.run(list);
    }

    // Within a generation the second patch sees the first one's edit; every
    // generation starts again from the extracted file.
    ASSERT_EQ(loaded.size(), 4u);
    // Patch one of generation one sees the file as extracted.
    EXPECT_EQ(loaded[0], extracted);
    // Patch two of generation one sees patch one's doubled byte.
    EXPECT_NE(loaded[1], extracted);
    // Generation two starts again from the extracted bytes.
    EXPECT_EQ(loaded[2], extracted);
    // Generation two repeats generation one's edit from the same start, so patch two loads the
    // same bytes again.
    EXPECT_EQ(loaded[3], loaded[1]);
}

TEST(BalanceFile, UntouchedCopyKeptOnceAndPutBack) {
    ScratchFolder scratch;
    const WorkingFolder folder(scratch.file("work"));
    const std::string balance = folder.path(BALANCE_FILE);
    const std::string untouched = folder.path(UNTOUCHED_BALANCE_FILE);

    // Nothing extracted: nothing to keep.
    restore_untouched_balance_file(folder);
    // With no balance file, the call creates nothing, not even the working folder.
    EXPECT_FALSE(std::filesystem::exists(scratch.file("work")));

    std::filesystem::create_directories(scratch.file("work/DATA"));
    write_file(balance, {1, 2, 3});
    // The first call with a balance file keeps a copy of it and leaves the balance file as it is.
    restore_untouched_balance_file(folder);
    EXPECT_EQ(read_file(untouched), (ByteArray{1, 2, 3}));
    EXPECT_EQ(read_file(balance), (ByteArray{1, 2, 3}));

    write_file(balance, {9, 9});
    // Once a copy is kept, an edited balance file is overwritten with the copy.
    restore_untouched_balance_file(folder);
    EXPECT_EQ(read_file(balance), (ByteArray{1, 2, 3}));

    std::filesystem::remove(balance);
    // A deleted balance file is recreated from the copy.
    restore_untouched_balance_file(folder);
    EXPECT_EQ(read_file(balance), (ByteArray{1, 2, 3}));
    // DATA holds just the balance file and its copy: no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.file("work/DATA")),
                            std::filesystem::directory_iterator()),
              2);
}

// A copy that fails part way leaves both files as they were: the edited
// file is not half restored, and no partial untouched copy is kept.
TEST(BalanceFile, FailedCopyLeavesTheFilesAsTheyWere) {
    // With a kept copy, the write that fails is the restore of the balance file; without one, it
    // is the writing of the copy itself.
    for (const bool untouched_kept : {true, false}) {
        ScratchFolder scratch;
        const WorkingFolder folder(scratch.file("work"));
        const std::string balance = folder.path(BALANCE_FILE);
        const std::string untouched = folder.path(UNTOUCHED_BALANCE_FILE);
        std::filesystem::create_directories(scratch.file("work/DATA"));
        write_file(balance, ByteArray(10000, 9));
        if (untouched_kept) write_file(untouched, ByteArray(10000, 1));
        const std::string failed = untouched_kept ? balance : untouched;
        // The 4096-byte limit, set only in the child process, makes writing either 10000-byte file
        // fail; the child returns the error message.
        EXPECT_EQ(testing::in_child_process([] { testing::limit_file_size(4096); },
                                            [&] { return randomizer_error([&] { restore_untouched_balance_file(folder); }); }),
                  "Could not output binary file at '" + failed + "': File too large")
            << untouched_kept;
        // In both cases the edited balance file keeps its 10000 bytes of 9.
        EXPECT_EQ(read_file(balance), ByteArray(10000, 9)) << untouched_kept;
        EXPECT_EQ(std::filesystem::exists(untouched), untouched_kept);
        // One file (balance) or two (balance and kept copy) show that no partial or temporary file
        // stays in DATA.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.file("work/DATA")),
                                std::filesystem::directory_iterator()),
                  untouched_kept ? 2 : 1);
    }
}

}  // namespace
}  // namespace kelmora
