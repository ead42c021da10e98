#pragma once

// Shared helpers of the sound chip tests: a fixture that resets the chip and
// small accessors for sound RAM and the event ring.

#include "core/spu.hpp"
#include "core/spu_state.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sound::test {

class SpuTest : public ::testing::Test {
protected:
    void SetUp() override { spu_init(); }
};

inline void poke16(uint32_t address, int32_t value) { spu_ram_write16(address, static_cast<uint16_t>(value)); }

inline int16_t peek16(uint32_t address) { return static_cast<int16_t>(spu_ram_read16(address)); }

// The events recorded since the last reset, oldest first (fewer than the
// ring holds).
inline std::vector<SpuEvent> recorded_events() {
    return std::vector<SpuEvent>(s_events.begin(), s_events.begin() + static_cast<std::ptrdiff_t>(s_event_seq));
}

}  // namespace sound::test
