#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"

namespace kelmora {

// Raised when a read needs bits beyond the last byte of a Bitstream's data.
class BitstreamEndOfData : public RandomizerException {
public:
    BitstreamEndOfData() : RandomizerException("Bitstream read past the end of its data") {}
};

// Reads a stream of bits, most significant bit of each byte first. The bytes
// belong to the caller and must outlive the reader. No read ever passes the
// last byte: it throws BitstreamEndOfData instead.
class Bitstream {
public:
    explicit Bitstream(std::span<const uint8_t> data) : data_(data) {}

    // The next bit, 0 or 1.
    uint32_t read_bit();

    // count bits (at most 32), the first read the most significant.
    uint32_t read_bits(uint8_t count);

    // An order-0 exponential Golomb number.
    uint32_t read_golomb();

    // Four bytes, least significant first, each most significant bit first.
    uint32_t read_u32();

    // Golomb-coded characters up to the first code whose low 8 bits are zero.
    std::string read_string();

private:
    std::span<const uint8_t> data_;
    uint8_t bit_ = 7;        // next bit in the current byte, 7 down to 0
    uint64_t position_ = 0;  // whole bytes consumed
};

// Writes a stream of bits in the layout that Bitstream reads.
class BitstreamWriter {
public:
    void write_bit(bool bit);

    // An order-0 exponential Golomb number; value must be below 2^32 - 1.
    void write_golomb(uint32_t value);

    void write_u32(uint32_t value);

    // One Golomb number per character (1 to 255), then the terminator 0.
    void write_string(const std::string& text);

    // The stream so far; the low bits of the last byte that no bit filled are zero.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // Bits used in the last byte, 1 to 8 (8 also for an empty stream).
    uint8_t used() const { return used_; }

private:
    std::vector<uint8_t> bytes_;
    uint8_t used_ = 8;
};

}  // namespace kelmora
