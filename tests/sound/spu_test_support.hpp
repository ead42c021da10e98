#pragma once

// Shared helpers of the sound chip tests: a fixture that resets the chip and
// small accessors for sound RAM and the event ring.

#include "core/spu.hpp"
#include "core/spu_state.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace sound::test {

class SpuTest : public ::testing::Test {
protected:
    void SetUp() override { spu_init(); }
};

inline void poke16(uint32_t address, int32_t value) { spu_ram_write16(address, static_cast<uint16_t>(value)); }

inline int16_t peek16(uint32_t address) { return static_cast<int16_t>(spu_ram_read16(address)); }

// Writes an ADPCM block at a sound-RAM address: header, flags and nibbles
// from sample 0 on (the low nibble of each byte first).
inline void put_block(uint32_t address, uint8_t header, uint8_t flags, std::initializer_list<uint8_t> nibbles = {}) {
    spu.ram[address] = header;
    spu.ram[address + 1] = flags;
    int i = 0;
    for (const uint8_t nibble : nibbles) {
        spu.ram[address + 2 + i / 2] |= static_cast<uint8_t>(nibble << (4 * (i & 1)));
        ++i;
    }
}

// Sets a voice's start address, pitch, ADSR and volume registers.
inline void set_voice(int v, uint32_t start, uint16_t pitch, uint16_t adsr_lo, uint16_t adsr_hi, uint16_t volume_l,
                      uint16_t volume_r) {
    spu_write(spu_voice_reg(v, SPU_VOICE_START), start / 8);
    spu_write(spu_voice_reg(v, SPU_VOICE_PITCH), pitch);
    spu_write(spu_voice_reg(v, SPU_VOICE_ADSR_LO), adsr_lo);
    spu_write(spu_voice_reg(v, SPU_VOICE_ADSR_HI), adsr_hi);
    spu_write(spu_voice_reg(v, SPU_VOICE_VOL_L), volume_l);
    spu_write(spu_voice_reg(v, SPU_VOICE_VOL_R), volume_r);
}

// A small deterministic generator for test data.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}

    uint32_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state_ >> 33);
    }

    uint32_t below(uint32_t bound) { return next() % bound; }

private:
    uint64_t state_;
};

// The events recorded since the last reset, oldest first (fewer than the
// ring holds).
inline std::vector<SpuEvent> recorded_events() {
    return std::vector<SpuEvent>(spu.events.begin(), spu.events.begin() + static_cast<std::ptrdiff_t>(spu.event_seq));
}

}  // namespace sound::test
