#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

namespace kelmora {

// The readers of the world's records refuse keys they do not know:
// "Unknown key '<key>' in <record> JSON".
[[noreturn]] void throw_unknown_key(std::string_view key, std::string_view record);

// A number of one row of a record table, read as a whole number in
// min..max (a fraction is cut off). A number outside fails with
// RandomizerException "<row> in <record> JSON: <key> must be an integer from
// <min> to <max>"; a value that is no number with the JSON library's type
// error.
int64_t record_integer(const nlohmann::ordered_json& value, int64_t min, int64_t max, std::string_view row,
                       std::string_view record, std::string_view key);

}  // namespace kelmora
