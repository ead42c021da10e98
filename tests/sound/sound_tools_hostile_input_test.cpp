// The tools on broken or hostile inputs: they end with a code of their own,
// never with a crash or an access outside their memory (the sanitizer build
// runs these too).

#include "sound/tunerun_program_fixture.hpp"

#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

namespace sound::test {
namespace {

using fake_driver::detail::put_u32;

std::vector<uint8_t> random_bytes(std::size_t count, uint32_t seed) {
    Lcg lcg(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(lcg.next());
    return bytes;
}

TEST_F(TunerunProgramTest, TruncatedExecutableRunsItsZerosOrStops) {
    // Without its routines the driver's calls run through zeros, which are
    // no-operations, to the end marker: silence, and no fault.
    std::vector<uint8_t> bytes = fake_driver::executable();
    bytes.resize(3000);
    executable = folder.write("truncated.exe", bytes);
    const ProgramRun run = play("12", "2", log);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(read_trace(trace).size(), 2u);
    EXPECT_TRUE(all_zero(read_bytes(audio)));

    bytes.resize(2047);
    executable = folder.write("truncated.exe", bytes);
    const ProgramRun too_short = play("12", "2", log);
    EXPECT_EQ(too_short.exit_code, 1);
    EXPECT_EQ(too_short.errors, executable + ": shorter than its 2048-byte header\n");
}

TEST_F(TunerunProgramTest, HeaderPromisingMoreThanTheFileHoldsLoadsWhatIsThere) {
    std::vector<uint8_t> bytes = fake_driver::executable();
    put_u32(bytes, 0x1C, 0xFFFFFFFF);
    executable = folder.write("promising.exe", bytes);
    const ProgramRun whole = play("12", "20", log, "0");
    EXPECT_EQ(whole.exit_code, 0) << whole.errors;
    EXPECT_EQ(read_bytes(audio).size(), 20u * 735 * 4);

    // Loaded near the end of RAM, the text is cut where RAM ends.
    put_u32(bytes, 0x18, 0x801FFF00);
    executable = folder.write("promising.exe", bytes);
    const ProgramRun cut = play("12", "2", log);
    EXPECT_EQ(cut.exit_code, 0) << cut.errors;
    EXPECT_EQ(cut.errors, "");
}

TEST_F(TunerunProgramTest, RandomArchiveIsServedAsItIs) {
    archive = folder.write("SOUND.BIN", random_bytes(fake_driver::ARCHIVE_BYTES, 7));
    const ProgramRun run = play("12", "30", log);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

class WavebakeHostileTest : public ::testing::Test {
protected:
    TempFolder folder;
    const std::string audio = folder.file("out.raw");
};

TEST_F(WavebakeHostileTest, RandomEventsFileIsReplayedSafely) {
    const std::string ram = folder.write("ram.bin", random_bytes(SPU_RAM_BYTES, 11));
    for (const bool near_positions : {false, true}) {
        std::vector<uint8_t> bytes = random_bytes(16 * 4000 + 9, near_positions ? 12 : 13);
        if (near_positions) {
            // Positions within the rendered frames, so that the random writes
            // reach the chip; addresses mostly inside its register page.
            for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16) {
                for (std::size_t i = 2; i < 8; ++i) bytes[at + i] = 0;
                if (bytes[at + 15] & 1) put_u32(bytes, at + 8, 0x1F801C00 + (bytes[at + 8] | (bytes[at + 9] & 3) << 8));
            }
        }
        const std::string events = folder.write("events.bin", bytes);
        const ProgramRun run = run_program(WAVEBAKE_PROGRAM, {ram, events, "70000", audio}, folder);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(read_bytes(audio).size(), 70'000u * 4);
    }
}

}  // namespace
}  // namespace sound::test
