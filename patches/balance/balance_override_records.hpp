#pragma once

#include <nlohmann/json.hpp>

namespace kelmora {

inline constexpr int BALANCE_OVERRIDE_MAX_RECORDS = 512;
inline constexpr int BALANCE_OVERRIDE_MAX_ENTRY = 511;
inline constexpr int BALANCE_OVERRIDE_MAX_BYTE = 255;
inline constexpr std::size_t BALANCE_OVERRIDE_DAMAGE_RESPONSES = 11;
inline constexpr std::size_t BALANCE_OVERRIDE_MAX_ATTACKS = 120;

// The value as an int when it is a JSON integer in 0..max; otherwise throws
// RandomizerException naming the range.
int json_int_in_range(const nlohmann::ordered_json& value, int max);

// Checks the form of the balance overrides setting; throws
// RandomizerException with the first fault found.
void validate_balance_overrides(const nlohmann::ordered_json& overrides);

}  // namespace kelmora
