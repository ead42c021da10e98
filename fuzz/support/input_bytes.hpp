#pragma once

// Reading a fuzz input front to back: fixed-width little-endian numbers,
// then the rest. Past the end every number reads as 0 and the rest is empty,
// so a target never has to check the length itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

class InputBytes {
public:
    InputBytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }

    uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }

    bool empty() const { return at_ >= size_; }

    // The next count bytes, or fewer at the end.
    std::string_view take(std::size_t count) {
        const std::size_t left = size_ - (at_ < size_ ? at_ : size_);
        const std::size_t taken = count < left ? count : left;
        const std::string_view piece(reinterpret_cast<const char*>(data_) + at_, taken);
        at_ += taken;
        return piece;
    }

    std::string_view rest() { return take(size_); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace fuzz
