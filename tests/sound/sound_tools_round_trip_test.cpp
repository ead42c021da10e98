// tunerun's register-write log, replayed by wavebake over the sound RAM that
// the fake driver's boot fills, gives tunerun's own audio byte for byte.

#include "sound/tunerun_program_fixture.hpp"

#include <gtest/gtest.h>

namespace sound::test {
namespace {

// Arguments of one tunerun run as play takes them; a volume of none leaves TUNERUN_VOL out of the
// environment, because run_program drops that variable unless the changes set it.
struct RoundTrip {
    const char* what;
    const char* ticks;
    const char* ntsc;
    std::optional<std::string> volume;
};

class SoundToolsRoundTrip : public TunerunProgramTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SoundToolsRoundTrip, ReplayOfTheLogEqualsTheDriverRun) {
    const RoundTrip& trip = GetParam();
    const ProgramRun driver_run = play(trip.what, trip.ticks, log, trip.ntsc, {{"TUNERUN_VOL", trip.volume}});
    ASSERT_EQ(driver_run.exit_code, 0) << driver_run.errors;
    const std::vector<uint8_t> driven = read_bytes(audio);
    // A silent capture would let an all-zero replay match it, so the comparison below means
    // something only for real audio.
    ASSERT_FALSE(all_zero(driven));

    const std::string ram = folder.write("ram.bin", fake_driver::sound_ram_image());
    const std::string replayed = folder.file("replayed.raw");
    const ProgramRun replay =
        run_program(WAVEBAKE_PROGRAM, {ram, log, std::to_string(driven.size() / 4), replayed}, folder);
    ASSERT_EQ(replay.exit_code, 0) << replay.errors;
    EXPECT_TRUE(read_bytes(replayed) == driven);
}

INSTANTIATE_TEST_SUITE_P(Runs, SoundToolsRoundTrip,
                         ::testing::Values(RoundTrip{"12", "120", "", std::nullopt},
                                           RoundTrip{"5", "70", "0", std::nullopt},
                                           RoundTrip{"s12@3", "90", "0", "100,40"}));

}  // namespace
}  // namespace sound::test
