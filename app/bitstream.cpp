/*
 * Reads and writes a bit stream, most significant bit of each byte first. The stream is built from
 * fixed-width fields, order-0 exponential Golomb numbers, 32-bit words sent least significant byte
 * first, and zero-terminated Golomb strings. BitstreamWriter lays bits out exactly as Bitstream
 * reads them, so each write_* pairs with the read_* of the same name.
 */
#include "app/bitstream.hpp"

namespace kelmora {

namespace {

constexpr uint8_t MAX_READ_BITS = 32;

[[noreturn]] void throw_too_many_bits() {
    throw RandomizerException("Cannot read more than 32 bits using Bitstream");
}

}  // namespace

uint32_t Bitstream::read_bit() {
    if (position_ >= data_.size()) throw BitstreamEndOfData();
    const uint32_t bit = (data_[position_] >> bit_) & 1u;
    // bit_ counts down from 7; after bit 0 the reader moves on to bit 7 of the next byte.
    if (bit_ == 0) {
        bit_ = 7;
        ++position_;
    } else {
        --bit_;
    }
    return bit;
}

uint32_t Bitstream::read_bits(uint8_t count) {
    if (count > MAX_READ_BITS) throw_too_many_bits();
    uint32_t result = 0;
    for (uint8_t i = 0; i < count; ++i) result = (result << 1) | read_bit();
    return result;
}

uint32_t Bitstream::read_golomb() {
    uint8_t zeros = 0;
    while (read_bit() == 0) {
        // A longer run cannot be read back; stop at once rather than
        // scanning on for the one bit.
        if (++zeros > MAX_READ_BITS) throw_too_many_bits();
    }
    // A run of n zeros, the one, then n more bits r give r + 2^n - 1: "00101" has n = 2 and r = 1,
    // so it gives 4.
    const uint32_t rest = read_bits(zeros);
    // With 32 zeros the offset is not added and r alone is returned.
    if (zeros == MAX_READ_BITS) return rest;
    return rest + ((uint32_t{1} << zeros) - 1);
}

uint32_t Bitstream::read_u32() {
    uint32_t result = 0;
    // Each byte is read high bit first and placed 8 bits higher than the one before.
    for (int byte = 0; byte < 4; ++byte) result |= read_bits(8) << (8 * byte);
    return result;
}

std::string Bitstream::read_string() {
    std::string text;
    for (;;) {
        // Only the low 8 bits of each code are kept, so a code of 256 also ends the string.
        const auto character = static_cast<uint8_t>(read_golomb());
        if (character == 0) return text;
        text.push_back(static_cast<char>(character));
    }
}

void BitstreamWriter::write_bit(bool bit) {
    // used_ starts at 8, so the first bit opens a byte, and bytes_.back() always exists before it
    // is set.
    if (used_ == 8) {
        bytes_.push_back(0);
        used_ = 0;
    }
    if (bit) bytes_.back() |= static_cast<uint8_t>(1u << (7 - used_));
    ++used_;
}

void BitstreamWriter::write_golomb(uint32_t value) {
    // code is value + 1, formed in 64 bits; its n binary digits are written after n - 1 zeros. For
    // example, 4 gives code 101 and the bits "00101".
    const uint64_t code = uint64_t{value} + 1;
    int digits = 0;  // binary digits of code
    while ((code >> digits) != 0) ++digits;
    for (int i = 1; i < digits; ++i) write_bit(false);
    for (int i = digits - 1; i >= 0; --i) write_bit(((code >> i) & 1u) != 0);
}

void BitstreamWriter::write_u32(uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) {
        for (int i = 7; i >= 0; --i) write_bit(((value >> (8 * byte + i)) & 1u) != 0);
    }
}

void BitstreamWriter::write_string(const std::string& text) {
    for (char character : text) write_golomb(static_cast<uint8_t>(character));
    write_golomb(0);
}

}  // namespace kelmora
