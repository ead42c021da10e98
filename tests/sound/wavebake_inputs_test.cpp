// Reading wavebake's events file and sound-RAM image.

#include "wavebake/wavebake_inputs.hpp"

#include "sound/interpreter_test_support.hpp"
#include "sound/sound_tool_support.hpp"

#include "core/input_file.hpp"
#include "core/spu.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sound::test {
namespace {

using ::testing::ElementsAre;

// Checks wavebake's input readers directly. read_events_file loads register-write records in file
// order under a caller's memory limit and reports a failure as one "path: reason" line.
// load_sound_ram_image copies a file into sound RAM once spu_init has run.
TEST(WavebakeInputs, EventsAreReadInFileOrder) {
    TempFolder folder;
    const std::string path = folder.file("events.bin");
    const std::vector<RegWriteRecord> records{{7, 0x1F801D88, 1}, {3, 0x1F801C04, 0xABCD}, {UINT64_MAX, 1, 2}};
    write_records(path, records);
    std::vector<RegWriteRecord> read;
    std::string failure;
    // The records are not sorted and must come back exactly as written, with UINT64_MAX as the
    // memory limit.
    ASSERT_TRUE(read_events_file(path, UINT64_MAX, read, failure)) << failure;
    EXPECT_EQ(read, records);
}

TEST(WavebakeInputs, EventsNeedingMoreThanTheMemoryLimitAreRefused) {
    TempFolder folder;
    const std::string path = folder.file("events.bin");
    write_records(path, {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}});
    std::vector<RegWriteRecord> read;
    std::string failure;
    // The limit counts record bytes exactly: three records fit in 3 × sizeof(RegWriteRecord)
    // bytes, and one byte less refuses them.
    EXPECT_TRUE(read_events_file(path, 3 * sizeof(RegWriteRecord), read, failure)) << failure;
    EXPECT_FALSE(read_events_file(path, 3 * sizeof(RegWriteRecord) - 1, read, failure));
    EXPECT_EQ(failure, path + ": too large to hold in memory\n");
}

// A folder may report a length far beyond memory: it is named for what it
// is, not refused as too large.
TEST(WavebakeInputs, FolderAsEventsFileIsAFailure) {
    TempFolder folder;
    std::vector<RegWriteRecord> read;
    std::string failure;
    // folder.file("") names the folder itself, given a limit as large as the machine's memory.
    EXPECT_FALSE(read_events_file(folder.file(""), physical_memory_bytes(), read, failure));
    EXPECT_EQ(failure, folder.file("") + ": Is a directory\n");
}

TEST(WavebakeInputs, ImageLongerThanSoundRamFillsItWhole) {
    TempFolder folder;
    // The image runs 16 bytes past sound RAM, and the marker in its last in-range byte shows the
    // copy reaches the end while the load still succeeds.
    std::vector<uint8_t> image(SPU_RAM_BYTES + 16, 0x5A);
    image[SPU_RAM_BYTES - 1] = 0x77;
    const std::string path = folder.write("ram.bin", image);
    spu_init();
    std::string failure;
    ASSERT_TRUE(load_sound_ram_image(path, failure));
    EXPECT_EQ(spu_get_ram()[0], 0x5A);
    EXPECT_EQ(spu_get_ram()[SPU_RAM_BYTES - 1], 0x77);
}

}  // namespace
}  // namespace sound::test
