#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gamefiles/byte_array.hpp"

namespace kelmora::testing {

// How many bytes differ between a file before and after an edit; bytes
// that only one of them holds count as changed. Quick on large files that
// differ in few places.
inline std::size_t changed_bytes(const ByteArray& before, const ByteArray& after) {
    constexpr std::size_t BLOCK = 4096;
    const std::size_t common = std::min(before.size(), after.size());
    std::size_t changed = std::max(before.size(), after.size()) - common;
    for (std::size_t start = 0; start < common; start += BLOCK) {
        const std::size_t end = std::min(start + BLOCK, common);
        if (std::memcmp(before.data() + start, after.data() + start, end - start) == 0) continue;
        for (std::size_t i = start; i < end; ++i) changed += before[i] != after[i] ? 1 : 0;
    }
    return changed;
}

}  // namespace kelmora::testing
