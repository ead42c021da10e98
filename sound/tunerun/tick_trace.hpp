#pragma once

// The per-tick trace of tunerun: one 16-byte little-endian record per driver
// tick with two words of the driver's state, the voices that sound and the
// number of audio frames rendered for the tick.

#include <array>
#include <cstdint>
#include <ostream>

namespace sound {

struct TickTraceRecord {
    uint32_t driver_word_1 = 0;  // the word at P + 4
    uint32_t driver_word_2 = 0;  // the word at P + 0x90
    uint32_t voice_mask = 0;     // bit v set when voice v's envelope level is not 0
    uint32_t frames = 0;

    bool operator==(const TickTraceRecord&) const = default;
};

inline constexpr std::size_t TICK_TRACE_RECORD_BYTES = 16;

std::array<uint8_t, TICK_TRACE_RECORD_BYTES> encode_tick_trace_record(const TickTraceRecord& record);
TickTraceRecord decode_tick_trace_record(const uint8_t* bytes);

void append_tick_trace_record(std::ostream& out, const TickTraceRecord& record);

// The address P of the driver's state block: the word at RAM offset
// (0x1F30D0 + 4 x s) & 0x1FFFFC, s being the signed halfword at RAM offset
// 0x13A050.
uint32_t driver_state_address();

// The record of the tick just run, before its frames are rendered: the two
// driver words at P, read through the memory map, and the voice mask.
TickTraceRecord trace_tick(uint32_t state_address, uint32_t frames);

}  // namespace sound
