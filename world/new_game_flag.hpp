#pragma once

#include <cstdint>

namespace kelmora {

// One flag bit that a new game starts with: the address of a flag byte in
// the game's flag area (0xD000 to 0xDFFF) and a bit number (0 to 7).
struct NewGameFlag {
    uint16_t address = 0;
    uint16_t bit = 0;

    // The two halves read as one little-endian word: address | bit << 16.
    static constexpr NewGameFlag from_value(uint32_t value) {
        return {static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(value >> 16)};
    }
    constexpr uint32_t value() const { return address | uint32_t{bit} << 16; }

    friend constexpr bool operator==(const NewGameFlag&, const NewGameFlag&) = default;
};

}  // namespace kelmora
