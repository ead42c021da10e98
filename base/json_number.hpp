#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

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

}  // namespace kelmora
