/*
 * Shared failure paths for the world's record readers. One throws for a key the reader does not
 * know, the other returns a bounded integer or throws naming row, record and key.
 */
#include "world/json_records.hpp"

#include <optional>
#include <string>

#include "base/json_number.hpp"
#include "base/randomizer_exception.hpp"

namespace kelmora {

void throw_unknown_key(std::string_view key, std::string_view record) {
    throw RandomizerException("Unknown key '" + std::string(key) + "' in " + std::string(record) + " JSON");
}

int64_t record_integer(const nlohmann::ordered_json& value, int64_t min, int64_t max, std::string_view row,
                       std::string_view record, std::string_view key) {
    // An empty result means the number lies outside min..max, so the range message is thrown.
    const std::optional<int64_t> number = json_integer_in_range(value, min, max);
    if (!number) {
        throw RandomizerException(std::string(row) + " in " + std::string(record) + " JSON: " + std::string(key) +
                                  " must be an integer from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return *number;
}

}  // namespace kelmora
