#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelmora {

// The texts one after the other with the separator between each two; an
// empty list gives an empty text.
std::string join_strings(const std::vector<std::string>& texts, std::string_view separator);

}  // namespace kelmora
