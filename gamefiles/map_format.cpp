/*
 * Shared layout checks: a false condition throws with its naming word, and a slice is
 * bounds-checked before the copy is taken.
 */
#include "gamefiles/map_format.hpp"

#include "base/randomizer_exception.hpp"

namespace kelmora {

void require_map_format(bool condition, const std::string& word) {
    if (!condition) throw RandomizerException("Dream prompt: " + word);
}

ByteArray checked_slice(const ByteArray& bytes, std::uint32_t start, std::uint32_t end) {
    require_map_format(start <= end && end <= bytes.size(), "invalid slice");
    return bytes.slice(start, end);
}

}  // namespace kelmora
