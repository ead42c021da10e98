/*
 * Writes interleaved 16-bit frames as little-endian bytes: straight from memory on a little-endian
 * machine, otherwise through a 1024-byte buffer filled low byte first.
 */
#include "tools/raw_audio.hpp"

#include <array>
#include <bit>
#include <cstddef>

namespace sound {

void append_raw_audio(std::ostream& out, const int16_t* frames, int count) {
    if (count <= 0) return;
    const auto samples = static_cast<std::size_t>(count) * 2;
    if constexpr (std::endian::native == std::endian::little) {
        out.write(reinterpret_cast<const char*>(frames), static_cast<std::streamsize>(samples * 2));
    } else {
        std::array<char, 1024> bytes{};
        for (std::size_t done = 0; done < samples;) {
            std::size_t n = 0;
            // Each pass fills at most 512 samples of two bytes and writes what it filled; 3 frames
            // give 6 samples and 12 bytes in one pass.
            for (; n < bytes.size() && done < samples; n += 2, ++done) {
                const auto sample = static_cast<uint16_t>(frames[done]);
                bytes[n] = static_cast<char>(sample & 0xFF);
                bytes[n + 1] = static_cast<char>(sample >> 8);
            }
            out.write(bytes.data(), static_cast<std::streamsize>(n));
        }
    }
}

}  // namespace sound
