// Interpreter speed: steps per second on a mixed guest loop of arithmetic,
// loads, stores, branches and one sound-chip register store per turn.

#include "core/interpreter.hpp"
#include "core/spu.hpp"

#include "../../tests/sound/mips_encoder.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

namespace {

using namespace sound::test::mips;

constexpr uint32_t CODE = 0x80010000;
constexpr uint32_t TURNS = 100'000;
// Steps counted per call: four before the loop, nine per turn and two for the return, so one call
// of 100,000 turns counts 4 + 9 × 100,000 + 2 = 900,006 steps.
constexpr uint64_t PROLOGUE_STEPS = 4;
constexpr uint64_t TURN_STEPS = 9;
constexpr uint64_t RETURN_STEPS = 2;

void place_mixed_loop() {
    Program program;
    program.add({lui(s0, 0x8002)}).li(s1, 0x1F801C04).add({addu(t0, zero, zero)});
    // The branch offset −8 is in words from the word after the branch: bne is the eighth word of
    // the loop, so (7 + 1) − 8 = 0 lands on lw. xor_ sits in the delay slot, so it runs every turn
    // and makes the nine.
    program.add({
        lw(t1, s0, 0),         // loop:
        addu(t1, t1, t0),
        sw(t1, s0, 4),
        andi(t2, t1, 0x3FFF),
        sh(t2, s1, 0),         // voice 0 pitch
        addiu(t0, t0, 1),
        sltu(t3, t0, a0),
        bne(t3, zero, -8),
        xor_(t4, t4, t1),
    });
    program.ret();
    uint32_t address = CODE;
    for (const uint32_t word : program.words) {
        sound::wrm(address, word, 4);
        address += 4;
    }
}

void BM_InterpreterMixedLoop(benchmark::State& state) {
    sound::spu_init();
    sound::ram.fill(0);
    sound::g_log = nullptr;
    place_mixed_loop();
    uint64_t steps = 0;
    for (auto _ : state) {
        // TURNS goes to the guest as the bound that sltu compares t0 against.
        if (sound::call(CODE, TURNS, 0, 0) != 0) throw std::runtime_error("the benchmark loop faulted");
        steps += PROLOGUE_STEPS + TURN_STEPS * TURNS + RETURN_STEPS;
    }
    // kIsRate divides the summed steps by elapsed time, giving steps per second.
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpreterMixedLoop)->Unit(benchmark::kMillisecond);

}  // namespace
