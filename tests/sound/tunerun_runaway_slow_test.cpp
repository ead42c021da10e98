// The built tunerun program on a fake driver whose fifth tick never returns.

#include "sound/tunerun_program_fixture.hpp"

#include <gtest/gtest.h>

namespace sound::test {
namespace {

TEST_F(TunerunProgramTest, RunawayTickEndsTheRunWithCodeFourAndKeepsWhatWasWritten) {
    write_driver({.fault = fake_driver::Fault::Runaway});
    const ProgramRun run = play("12", "60", log, "0");
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_EQ(run.errors, "runaway in 80090c40 at 80090c6c\n");
    EXPECT_EQ(read_trace(trace).size(), fake_driver::FAULT_TICK - 1);
    const std::vector<uint8_t> sound = read_bytes(audio);
    EXPECT_EQ(sound.size(), 735u * 4 * (fake_driver::FAULT_TICK - 1));
    EXPECT_FALSE(all_zero(sound));
    EXPECT_EQ(read_log(log).back().position, 735u * (fake_driver::FAULT_TICK - 2));
}

}  // namespace
}  // namespace sound::test
