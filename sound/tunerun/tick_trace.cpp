/*
 * Builds and serialises the per-tick trace: driver_state_address finds the driver's state block in
 * emulated RAM, trace_tick reads two of its words and the sounding-voice mask each tick, and each
 * record is written as four little-endian 32-bit words.
 */
#include "tunerun/tick_trace.hpp"

#include "core/interpreter.hpp"
#include "core/sounding_voices.hpp"

namespace sound {

namespace {

// RAM offsets are reached through the cached segment of the memory map.
constexpr uint32_t RAM_SEGMENT = 0x80000000;
constexpr uint32_t DRIVER_SLOT_OFFSET = 0x13A050;
constexpr uint32_t DRIVER_STATE_TABLE_OFFSET = 0x1F30D0;
constexpr uint32_t WORD_OFFSET_MASK = 0x1FFFFC;
constexpr uint32_t DRIVER_WORD_1 = 0x4;
constexpr uint32_t DRIVER_WORD_2 = 0x90;

void put_u32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

// The fields go at byte offsets 0, 4, 8 and 12, each low byte first, the layout that
// decode_tick_trace_record reads back.
std::array<uint8_t, TICK_TRACE_RECORD_BYTES> encode_tick_trace_record(const TickTraceRecord& record) {
    std::array<uint8_t, TICK_TRACE_RECORD_BYTES> bytes{};
    put_u32(bytes.data(), record.driver_word_1);
    put_u32(bytes.data() + 4, record.driver_word_2);
    put_u32(bytes.data() + 8, record.voice_mask);
    put_u32(bytes.data() + 12, record.frames);
    return bytes;
}

TickTraceRecord decode_tick_trace_record(const uint8_t* bytes) {
    return TickTraceRecord{get_u32(bytes), get_u32(bytes + 4), get_u32(bytes + 8), get_u32(bytes + 12)};
}

void append_tick_trace_record(std::ostream& out, const TickTraceRecord& record) {
    const auto bytes = encode_tick_trace_record(record);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t driver_state_address() {
    // The slot is read as a signed 16-bit value, so a negative slot stays a negative index once
    // widened and scaled by 4.
    const auto slot = static_cast<int16_t>(rdm(RAM_SEGMENT | DRIVER_SLOT_OFFSET, 2));
    // The mask keeps the offset word-aligned and below 0x200000: slot 3 gives 0x1F30D0 + 12 =
    // 0x1F30DC, which the mask leaves unchanged.
    const uint32_t offset = (DRIVER_STATE_TABLE_OFFSET + 4 * static_cast<uint32_t>(static_cast<int32_t>(slot))) &
                            WORD_OFFSET_MASK;
    // The word read there is the state block's address, which trace_tick uses as it is.
    return rdm(RAM_SEGMENT | offset, 4);
}

TickTraceRecord trace_tick(uint32_t state_address, uint32_t frames) {
    return TickTraceRecord{rdm(state_address + DRIVER_WORD_1, 4), rdm(state_address + DRIVER_WORD_2, 4),
                           sounding_voice_mask(), frames};
}

}  // namespace sound
