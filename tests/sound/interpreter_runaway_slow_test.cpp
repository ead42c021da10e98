#include "sound/interpreter_test_support.hpp"

#include <gtest/gtest.h>

namespace sound::test {
namespace {

using namespace mips;
using InterpreterRunaway = InterpreterTest;

// Every turn of these loops takes three steps; 200,000,001 steps are
// 66,666,667 whole turns.

TEST_F(InterpreterRunaway, CallThatNeverReturnsStopsAfterTheStepLimit) {
    EXPECT_EQ(run({addiu(t0, t0, 1), beq(zero, zero, -2), nop()}), FAULT_RUNAWAY);
    EXPECT_EQ(cpu.R[t0], 66'666'667u);
    EXPECT_EQ(cpu.PC, CODE);
    EXPECT_EQ(g_dead, FAULT_RUNAWAY);
    EXPECT_EQ(errors.str(), "runaway in 80010000 at 80010000\n");
}

TEST_F(InterpreterRunaway, CallThatReturnsOnTheLastAllowedStepEndsNormally) {
    // One nop, the countdown loop and the return: 1 + 3 x n + 2 steps.
    const Program program{nop(), addiu(t0, t0, -1), bne(t0, zero, -2), nop(), jr(ra), nop()};
    cpu.R[t0] = 66'666'666;
    EXPECT_EQ(run(program), 0);
    EXPECT_EQ(g_dead, 0);

    // One turn more: the limit falls after the bne of the last turn, before its
    // delay slot.
    SetUp();
    cpu.R[t0] = 66'666'667;
    EXPECT_EQ(run(program), FAULT_RUNAWAY);
    EXPECT_EQ(errors.str(), "runaway in 80010000 at 8001000c\n");
}

}  // namespace
}  // namespace sound::test
