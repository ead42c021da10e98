#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelmora {

// White space as the classic locale knows it: space, tab, line feed,
// vertical tab, form feed and carriage return.
inline constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";

// The blanks that yes/no answers may carry around their letter: tab, line
// feed, carriage return and space (no vertical tab or form feed).
inline constexpr std::string_view ANSWER_BLANKS = "\t\n\r ";

// The text with only the letters A to Z lowered, as the classic locale does.
std::string classic_lower(std::string_view text);

// Removes white space from both ends of the text in place.
void trim(std::string& text);

// The text without the given characters at either end.
std::string_view strip(std::string_view text, std::string_view characters);

// The pieces between the delimiters, walking from the start: a delimiter at
// the start or two in a row give empty pieces, a delimiter at the very end
// gives none, and an empty text gives one empty piece.
std::vector<std::string> split(std::string_view text, std::string_view delimiter);

// Replaces the first occurrence of `search` in the text, counting from its
// start, by `replacement`; the rest of the text stays. Without an
// occurrence it fails with std::out_of_range("basic_string") and the text
// stays unchanged. An empty search text puts the replacement in front.
void replace_first(std::string& text, std::string_view search, std::string_view replacement);

// A path as console messages print it: between double quotes, with every
// double quote and backslash inside preceded by a backslash.
std::string quoted_path(std::string_view path);

}  // namespace kelmora
