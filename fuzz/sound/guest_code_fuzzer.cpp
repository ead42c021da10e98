// The interpreter running arbitrary guest code: the input is an executable
// (its 2,048-byte header, then its text) and also the sound archive that the
// file hook serves. One driver call runs from the header's initial pc, with
// its gp and a0-a2 from the header's following words, under a step limit far
// below the programs' own, with the register-write log on; then the chip
// renders what the code set up.

#include "core/interpreter.hpp"
#include "core/spu.hpp"
#include "sound/chip_reset.hpp"
#include "support/input_bytes.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

// Enough for the set-up code of a call, and quick to reach: most mutated
// code loops or branches into itself.
constexpr uint32_t GUEST_STEP_LIMIT = 10'000;
constexpr uint32_t HEADER_INITIAL_PC = 0x10;
constexpr int RENDER_FRAMES = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::reset_chip();
    sound::cpu = sound::CpuState{};
    sound::scr.fill(0);
    sound::xfer_addr = 0;
    sound::g_dead = 0;
    sound::g_inside = 0;
    sound::g_sample = 0;
    sound::g_exe.assign(data, data + size);
    sound::g_sound.assign(data, data + size);
    std::ostringstream faults;
    std::ostringstream log;
    sound::g_fault_stream = &faults;
    sound::g_log = &log;

    if (sound::lay_executable_image()) {
        fuzz::InputBytes header(data, size);
        header.take(HEADER_INITIAL_PC);
        const uint32_t entry = header.u32();
        sound::cpu.R[sound::REG_GP] = header.u32();
        header.take(8);  // load address and text size
        const uint32_t a0 = header.u32();
        const uint32_t a1 = header.u32();
        const uint32_t a2 = header.u32();
        sound::call(entry, a0, a1, a2, GUEST_STEP_LIMIT);
        std::array<int16_t, 2 * RENDER_FRAMES> audio{};
        sound::spu_render(audio.data(), RENDER_FRAMES);
    }
    sound::g_log = nullptr;
    sound::g_fault_stream = nullptr;
    return 0;
}
