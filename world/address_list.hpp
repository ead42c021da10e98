#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace kelmora {

// Addresses of item sources in JSON: one hexadecimal string or an array of
// them. Each string is read as a text stream in hexadecimal mode reads it
// (leading blanks skipped, an optional 0x, up to the first non-digit); text
// without a number gives 0.
std::vector<uint32_t> address_list_from_json(const nlohmann::ordered_json& json);

// Lower-case hexadecimal without prefix or leading zeros: exactly one
// address as a string, any other count as an array.
nlohmann::ordered_json address_list_to_json(const std::vector<uint32_t>& addresses);

}  // namespace kelmora
