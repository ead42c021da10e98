/*
 * Computes the 64-bit FNV-1a digest of a byte range, or of the bytes of a text.
 */
#include "base/fnv1a_64.hpp"

namespace kelmora {

namespace {

constexpr std::uint64_t FNV_OFFSET_BASIS = 0xCBF29CE484222325u;
constexpr std::uint64_t FNV_PRIME = 0x100000001B3u;

}  // namespace

std::uint64_t fnv1a_64(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t hash = FNV_OFFSET_BASIS;
    // Each byte is XORed in before the multiply, which wraps modulo 2^64; an empty range returns
    // the offset basis unchanged.
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * FNV_PRIME;
    return hash;
}

std::uint64_t fnv1a_64(std::string_view text) {
    return fnv1a_64(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace kelmora
