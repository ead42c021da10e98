/*
 * Decodes an EZ block in one pass. Literals are appended as they are, and each escape becomes a
 * literal 0xAD, the end code or a back copy from the output built so far.
 */
#include "gamefiles/ez_codec.hpp"

#include <cstddef>

#include "base/randomizer_exception.hpp"
#include "gamefiles/ez_format.hpp"

namespace kelmora {

ByteArray ez_decode(const ByteArray& block, std::uint64_t limit) {
    // Only the two letters of the six-byte header are checked; the other four are skipped.
    if (block.size() < EZ_HEADER_SIZE || block[0] != 'E' || block[1] != 'Z') {
        throw RandomizerException("EZ: not a texture block");
    }
    ByteArray out;
    const std::size_t size = block.size();
    std::size_t p = EZ_HEADER_SIZE;
    while (p < size) {
        const std::uint8_t b = block[p];
        if (b != EZ_ESCAPE) {
            out.push_back(b);
            p += 1;
        } else {
            if (size - p < 2) throw RandomizerException("EZ: truncated escape");
            const std::uint8_t distance = block[p + 1];
            if (distance == 0) {
                out.push_back(EZ_ESCAPE);
                p += 2;
            } else {
                if (size - p < 3) throw RandomizerException("EZ: truncated match");
                const std::uint8_t length = block[p + 2];
                if (distance == EZ_END_DISTANCE && length == 0) return out;
                // A copy may not reach before the first output byte: with 2 bytes of output,
                // distance 3 is refused.
                if (length == 0 || out.size() < distance) throw RandomizerException("EZ: invalid match");
                // By index, one byte at a time: the copy may read what it
                // has just written, and growing the output moves its bytes.
                const std::size_t from = out.size() - distance;
                const std::size_t to = out.size();
                out.resize(to + length);
                // With the output ab, AD 02 04 copies from index 0 into indexes 2 to 5 and yields
                // ababab.
                for (std::size_t k = 0; k < length; ++k) out[to + k] = out[from + k];
                p += 3;
            }
        }
        // The check runs after each item, so the output holds at most the limit plus 255 bytes
        // when it throws.
        if (out.size() > limit) throw RandomizerException("EZ: texture exceeds size limit");
    }
    throw RandomizerException("EZ: block ended without terminator");
}

}  // namespace kelmora
