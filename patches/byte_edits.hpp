#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// A short run of bytes held in a constant table, such as the script bytes
// that a patch writes or expects. A longer list does not compile.
class EditBytes {
public:
    static constexpr std::size_t CAPACITY = 12;

    constexpr EditBytes() = default;
    constexpr EditBytes(std::initializer_list<std::uint8_t> bytes) {
        if (bytes.size() > CAPACITY) throw std::length_error("EditBytes");
        for (std::uint8_t byte : bytes) bytes_[size_++] = byte;
    }

    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr std::uint8_t operator[](std::size_t index) const { return bytes_[index]; }

    ByteArray to_bytes() const { return ByteArray(bytes_.begin(), bytes_.begin() + size_); }

private:
    std::array<std::uint8_t, CAPACITY> bytes_{};
    std::size_t size_ = 0;
};

// Bytes written at a fixed position of a game file.
struct ByteEdit {
    std::uint32_t offset;
    EditBytes bytes;
};

// Writes the edits in order, each byte by byte through ByteArray::set_bytes,
// so a write past the end fails after storing the bytes before it.
void write_byte_edits(ByteArray& file, std::span<const ByteEdit> edits);

// Writes the same bytes at each offset, in order.
void write_at_each(ByteArray& file, std::span<const std::uint32_t> offsets, const ByteArray& bytes);

}  // namespace kelmora
