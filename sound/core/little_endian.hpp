#pragma once

// Little-endian values of 1 to 8 bytes in byte buffers, whatever the host's
// byte order.

#include <cstdint>

namespace sound {

inline uint64_t read_le(const uint8_t* bytes, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

inline void write_le(uint8_t* bytes, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace sound
