#pragma once

// One sound-chip register write as the register-write log holds it: 16 bytes,
// little-endian: the number of audio frames rendered before the write (u64),
// the register address (u32) and the 16-bit value written in a 32-bit field.

#include <array>
#include <cstdint>
#include <ostream>

namespace sound {

struct RegWriteRecord {
    uint64_t position = 0;
    uint32_t address = 0;
    uint32_t value = 0;

    bool operator==(const RegWriteRecord&) const = default;
};

inline constexpr std::size_t REG_WRITE_RECORD_BYTES = 16;

std::array<uint8_t, REG_WRITE_RECORD_BYTES> encode_reg_write_record(const RegWriteRecord& record);
RegWriteRecord decode_reg_write_record(const uint8_t* bytes);

// Appends the encoded record to the stream.
void append_reg_write_record(std::ostream& out, const RegWriteRecord& record);

}  // namespace sound
