#pragma once

#include <cstdint>
#include <vector>

namespace kelmora {

// The byte container of every game file, code buffer and map blob: a plain
// byte vector with bounds-checked reads and writes of 8-, 16- and 32-bit
// values at 32-bit positions, in little-endian order (plain names) and
// big-endian order (names ending in _be), and appends at the end.
//
// A read that reaches past the end throws std::out_of_range("vector") before
// reading anything. Writes never change the size; a multi-byte write stores
// its bytes one by one in the documented order, each checked, so a write
// that straddles the end has stored its leading bytes when it throws
// std::out_of_range("Offset N is out of range from ByteArray").
class ByteArray : public std::vector<std::uint8_t> {
public:
    using std::vector<std::uint8_t>::vector;

    std::uint8_t get_byte(std::uint32_t position) const;
    std::uint16_t get_word(std::uint32_t position) const;
    std::uint16_t get_word_be(std::uint32_t position) const;
    std::uint32_t get_long(std::uint32_t position) const;
    std::uint32_t get_long_be(std::uint32_t position) const;
    // A copy of the bytes [start, end); empty when end <= start.
    ByteArray slice(std::uint32_t start, std::uint32_t end) const;

    // Values are truncated to the width written.
    void add_byte(std::uint32_t value);
    void add_word(std::uint32_t value);
    void add_word_be(std::uint32_t value);
    void add_long(std::uint32_t value);
    void add_long_be(std::uint32_t value);
    void add_bytes(const ByteArray& bytes);
    // The first `length` bytes of the buffer, zero bytes included.
    void add_string(const void* buffer, std::uint32_t length);

    void set_byte(std::uint32_t position, std::uint32_t value);
    void set_word(std::uint32_t position, std::uint32_t value);
    void set_word_be(std::uint32_t position, std::uint32_t value);
    void set_long(std::uint32_t position, std::uint32_t value);
    void set_long_be(std::uint32_t position, std::uint32_t value);
    void set_bytes(std::uint32_t position, const ByteArray& bytes);
    void set_string(std::uint32_t position, const void* buffer, std::uint32_t length);

private:
    // Throws the read error unless `width` bytes from `position` lie inside.
    void check_read(std::uint32_t position, std::uint32_t width) const;
};

// Exchanges the two low bytes of the value; the upper 16 bits stay.
std::uint32_t swap_word(std::uint32_t value);
// Reverses the four bytes of the value.
std::uint32_t swap_long(std::uint32_t value);

}  // namespace kelmora
