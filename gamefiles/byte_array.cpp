/*
 * Implements the ByteArray accessors. Every read goes through check_read, which compares the whole
 * width against the size before any byte is touched. Writes go byte by byte through set_byte, so
 * each multi-byte setter is only as checked as its single bytes. Appends grow the vector through
 * push_back and insert, and add_long reorders its value with swap_long.
 */
#include "gamefiles/byte_array.hpp"

#include <stdexcept>
#include <string>

#include "base/standard_errors.hpp"

namespace kelmora {

void ByteArray::check_read(std::uint32_t position, std::uint32_t width) const {
    // The sum is taken in 64 bits because in 32 bits a position of 0xFFFFFFFF plus a width of 4
    // would wrap to 3 and pass the check.
    if (std::uint64_t{position} + width > size()) throw_vector_out_of_range();
}

std::uint8_t ByteArray::get_byte(std::uint32_t position) const {
    check_read(position, 1);
    return (*this)[position];
}

std::uint16_t ByteArray::get_word(std::uint32_t position) const {
    check_read(position, 2);
    // Little-endian: the bytes 34 12 at the position give 0x1234, while get_word_be below reads
    // the same bytes as 0x3412.
    return static_cast<std::uint16_t>((*this)[position] | (*this)[position + 1] << 8);
}

std::uint16_t ByteArray::get_word_be(std::uint32_t position) const {
    check_read(position, 2);
    return static_cast<std::uint16_t>((*this)[position] << 8 | (*this)[position + 1]);
}

std::uint32_t ByteArray::get_long(std::uint32_t position) const {
    check_read(position, 4);
    const std::uint8_t* p = data() + position;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

std::uint32_t ByteArray::get_long_be(std::uint32_t position) const {
    check_read(position, 4);
    const std::uint8_t* p = data() + position;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

ByteArray ByteArray::slice(std::uint32_t start, std::uint32_t end) const {
    if (end <= start) return {};
    // check_read covers the end as well: start 2 and end 6 on a 5-byte array fail even though the
    // start lies inside.
    check_read(start, end - start);
    return ByteArray(begin() + start, begin() + end);
}

void ByteArray::add_byte(std::uint32_t value) { push_back(static_cast<std::uint8_t>(value)); }

void ByteArray::add_word(std::uint32_t value) {
    add_byte(value);
    add_byte(value >> 8);
}

void ByteArray::add_word_be(std::uint32_t value) {
    add_byte(value >> 8);
    add_byte(value);
}

// Reversing the bytes and then appending big-endian gives little-endian order: 0x11223344 becomes
// 0x44332211 and is appended as 44 33 22 11.
void ByteArray::add_long(std::uint32_t value) { add_long_be(swap_long(value)); }

void ByteArray::add_long_be(std::uint32_t value) {
    add_byte(value >> 24);
    add_byte(value >> 16);
    add_byte(value >> 8);
    add_byte(value);
}

void ByteArray::add_bytes(const ByteArray& bytes) { insert(end(), bytes.begin(), bytes.end()); }

void ByteArray::add_string(const void* buffer, std::uint32_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    insert(end(), bytes, bytes + length);
}

void ByteArray::set_byte(std::uint32_t position, std::uint32_t value) {
    // Unlike the read check, this message names the offset, and every multi-byte write relies on
    // this check alone, one byte at a time.
    if (position >= size()) {
        throw std::out_of_range("Offset " + std::to_string(position) + " is out of range from ByteArray");
    }
    (*this)[position] = static_cast<std::uint8_t>(value);
}

void ByteArray::set_word(std::uint32_t position, std::uint32_t value) {
    set_byte(position, value);
    set_byte(position + 1, value >> 8);
}

void ByteArray::set_word_be(std::uint32_t position, std::uint32_t value) {
    set_byte(position, value >> 8);
    set_byte(position + 1, value);
}

void ByteArray::set_long(std::uint32_t position, std::uint32_t value) {
    set_byte(position, value);
    set_byte(position + 1, value >> 8);
    set_byte(position + 2, value >> 16);
    set_byte(position + 3, value >> 24);
}

void ByteArray::set_long_be(std::uint32_t position, std::uint32_t value) {
    set_byte(position, value >> 24);
    set_byte(position + 1, value >> 16);
    set_byte(position + 2, value >> 8);
    set_byte(position + 3, value);
}

void ByteArray::set_bytes(std::uint32_t position, const ByteArray& bytes) {
    set_string(position, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void ByteArray::set_string(std::uint32_t position, const void* buffer, std::uint32_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // Bytes are stored front to back, so with position 6 and length 4 on an 8-byte array, bytes 6
    // and 7 are already stored when position 8 throws.
    for (std::uint32_t i = 0; i < length; ++i) set_byte(position + i, bytes[i]);
}

std::uint32_t swap_word(std::uint32_t value) {
    // Example: 0xAABB1234 becomes 0xAABB3412.
    return (value & 0xFFFF0000u) | (value & 0xFFu) << 8 | (value >> 8 & 0xFFu);
}

std::uint32_t swap_long(std::uint32_t value) {
    // Each term moves one byte: 0x11223344 gives 0x44000000, 0x00330000, 0x00002200 and
    // 0x00000011, which combine to 0x44332211.
    return value << 24 | (value & 0xFF00u) << 8 | (value >> 8 & 0xFF00u) | value >> 24;
}

}  // namespace kelmora
