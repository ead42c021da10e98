/*
 * Encodes, decodes and appends the 16-byte register-write records. The position goes at byte 0,
 * the address at byte 8 and the value at byte 12, all little-endian.
 */
#include "core/reg_write_record.hpp"

#include "core/little_endian.hpp"

namespace sound {

std::array<uint8_t, REG_WRITE_RECORD_BYTES> encode_reg_write_record(const RegWriteRecord& record) {
    std::array<uint8_t, REG_WRITE_RECORD_BYTES> bytes{};
    write_le(bytes.data(), record.position, 8);
    write_le(bytes.data() + 8, record.address, 4);
    write_le(bytes.data() + 12, record.value, 4);
    return bytes;
}

// The caller must supply at least 16 readable bytes. The 64-bit reads of address and value are
// narrowed to 32 bits.
RegWriteRecord decode_reg_write_record(const uint8_t* bytes) {
    return RegWriteRecord{read_le(bytes, 8), static_cast<uint32_t>(read_le(bytes + 8, 4)),
                          static_cast<uint32_t>(read_le(bytes + 12, 4))};
}

void append_reg_write_record(std::ostream& out, const RegWriteRecord& record) {
    const auto bytes = encode_reg_write_record(record);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sound
