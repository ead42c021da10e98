// The sound chip driven through its registers: the input is a list of
// five-byte commands (a command byte, then two little-endian 16-bit values
// a and b), run in order on a freshly reset chip:
//   0-2  write b to the register at 0x1F801C00 + (a & 0x3FF)
//   3    read the register at 0x1F801C00 + (a & 0x3FF)
//   4    transfer the word a | b << 16 into sound RAM
//   5    read a word back from sound RAM
//   6    render 1 + (a & 0x3FF) frames
//   7    start the voices of the mask a | b << 16
//   8    write b to the register at the full address a << 16 | b
//   9    push (a & 0x3F) CD-audio frames of the value a | b << 16
// Other command bytes count modulo 10. At most MAX_FRAMES frames are
// rendered in all, and RENDER_AT_END at the end.

#include "core/spu.hpp"
#include "sound/chip_reset.hpp"
#include "support/input_bytes.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr uint32_t MAX_FRAMES = 4096;
constexpr uint32_t CHUNK_FRAMES = 1024;
constexpr uint32_t RENDER_AT_END = 256;

std::array<int16_t, 2 * CHUNK_FRAMES> audio;

uint32_t render(uint32_t frames, uint32_t budget) {
    const uint32_t count = std::min(frames, budget);
    sound::spu_render(audio.data(), static_cast<int>(count));
    return budget - count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::reset_chip();
    fuzz::InputBytes input(data, size);
    uint32_t budget = MAX_FRAMES;
    while (!input.empty()) {
        const uint8_t command = input.byte() % 10;
        const uint16_t a = input.u16();
        const uint16_t b = input.u16();
        const uint32_t word = a | static_cast<uint32_t>(b) << 16;
        switch (command) {
        case 0: case 1: case 2: sound::spu_write(sound::SPU_REG_BASE + (a & 0x3FF), b); break;
        case 3: sound::spu_read(sound::SPU_REG_BASE + (a & 0x3FF)); break;
        case 4: sound::spu_dma_write(word); break;
        case 5: sound::spu_dma_read(); break;
        case 6: budget = render(1 + (a & 0x3FFu), budget); break;
        case 7: sound::key_on(word); break;
        case 8: sound::spu_write(static_cast<uint32_t>(a) << 16 | b, b); break;
        case 9: {
            const std::array<uint32_t, 64> frames = [&] {
                std::array<uint32_t, 64> values;
                values.fill(word);
                return values;
            }();
            sound::spu_cd_audio_push(frames.data(), a & 0x3F);
            break;
        }
        }
    }
    render(RENDER_AT_END, RENDER_AT_END);
    return 0;
}
