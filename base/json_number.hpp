#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace kelmora {

// The low 64 bits of the whole part of a number; 0 for infinities.
uint64_t low_bits_of_whole_part(double number);

// A JSON number or boolean read into an integer field: a fraction is cut
// off and a value wider than the field keeps its low bits. Other JSON types
// throw the library's type error.
template <typename Integer>
Integer json_number(const nlohmann::ordered_json& value) {
    if (value.is_number_float()) return static_cast<Integer>(low_bits_of_whole_part(value.get<double>()));
    return value.get<Integer>();
}

// The whole part of a JSON number (a fraction cut off) when it lies in
// min..max; nothing when it lies outside. Any other JSON type throws the
// library's type error ("type must be number, but is ...").
std::optional<int64_t> json_integer_in_range(const nlohmann::ordered_json& value, int64_t min, int64_t max);

}  // namespace kelmora
