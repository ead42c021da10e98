#pragma once

// Command lines in a fuzz input: the words between its zero bytes.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The pieces of the text between its zero bytes; a text without any is one
// piece, an empty text one empty piece.
inline std::vector<std::string> zero_separated(std::string_view text) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace fuzz
