/*
 * Converts bytes to standard base64 text with "=" padding, and text back to bytes. Decoding feeds
 * 6-bit values into an accumulator and stops at the first character outside the alphabet, "="
 * included.
 */
#include "app/base64.hpp"

namespace kelmora {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a character of the alphabet, or -1.
int sextet(char character) {
    if (character >= 'A' && character <= 'Z') return character - 'A';
    if (character >= 'a' && character <= 'z') return character - 'a' + 26;
    if (character >= '0' && character <= '9') return character - '0' + 52;
    if (character == '+') return 62;
    if (character == '/') return 63;
    return -1;
}

}  // namespace

std::string base64_encode(std::span<const uint8_t> bytes) {
    std::string text;
    // Each group of up to three bytes gives four characters: 5 bytes give (5 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (count > 1) group |= uint32_t{bytes[i + 1]} << 8;
        if (count > 2) group |= bytes[i + 2];
        for (std::size_t c = 0; c < 4; ++c) {
            // Character c is taken from the alphabet while c <= count, and the rest are "=". A
            // lone byte 0x4D gives group 0x4D0000, then sextets 19 and 16, so "TQ==".
            text.push_back(c <= count ? ALPHABET[(group >> (18 - 6 * c)) & 0x3F] : '=');
        }
    }
    return text;
}

std::vector<uint8_t> base64_decode(std::string_view text) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;  // pending bits, the oldest highest
    int pending = 0;    // number of pending bits
    for (char character : text) {
        const int value = sextet(character);
        if (value < 0) break;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> pending));
            // Only the unconsumed low bits are kept, fewer than 8, so the accumulator never holds
            // more than 14 bits. Bits left at the end that do not fill a byte are dropped.
            bits &= (1u << pending) - 1;
        }
    }
    return bytes;
}

}  // namespace kelmora
