/*
 * Computes the standard reflected CRC-32 with a 256-entry table built at compile time, so each
 * input byte costs one lookup, one shift and one exclusive or.
 */
#include "gamefiles/crc32.hpp"

#include <array>

namespace kelmora {

namespace {

constexpr std::uint32_t POLYNOMIAL = 0xEDB88320;

// The register after shifting each byte value through it alone.
constexpr std::array<std::uint32_t, 256> make_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t value = 0; value < table.size(); ++value) {
        std::uint32_t crc = value;
        // In the reflected form bits leave at the bottom, so the low bit decides the feedback.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? POLYNOMIAL : 0);
        table[value] = crc;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> TABLE = make_table();

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) crc = (crc >> 8) ^ TABLE[(crc ^ byte) & 0xFF];
    return crc ^ 0xFFFFFFFF;
}

}  // namespace kelmora
