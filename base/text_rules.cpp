/*
 * Byte-wise text helpers that never consult a locale: ASCII lowering, stripping, splitting,
 * first-occurrence replacement and path quoting. trim is built on strip, and replace_first reports
 * a missing occurrence through the shared standard-error helper.
 */
#include "base/text_rules.hpp"

#include "base/standard_errors.hpp"

namespace kelmora {

std::string classic_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

std::string_view strip(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    // When every character is one to strip, an empty view at the text's end is returned.
    if (first == std::string_view::npos) return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(characters) + 1 - first);
}

void trim(std::string& text) { text = std::string(strip(text, WHITE_SPACE)); }

std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    // An empty delimiter would never move start forward, so the whole text becomes one piece.
    if (delimiter.empty()) return {std::string(text)};
    std::size_t start = 0;
    do {
        const std::size_t next = text.find(delimiter, start);
        if (next == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            break;
        }
        pieces.emplace_back(text.substr(start, next - start));
        start = next + delimiter.size();
    } while (start < text.size());
    return pieces;
}

void replace_first(std::string& text, std::string_view search, std::string_view replacement) {
    const std::size_t found = text.find(search);
    if (found == std::string::npos) throw_string_out_of_range();
    text.replace(found, search.size(), replacement);
}

std::string quoted_path(std::string_view path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace kelmora
