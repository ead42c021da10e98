#pragma once

#include <string_view>

namespace kelmora {

// The readers of the world's records refuse keys they do not know:
// "Unknown key '<key>' in <record> JSON".
[[noreturn]] void throw_unknown_key(std::string_view key, std::string_view record);

}  // namespace kelmora
