#include "world/json_records.hpp"

#include <string>

#include "base/randomizer_exception.hpp"

namespace kelmora {

void throw_unknown_key(std::string_view key, std::string_view record) {
    throw RandomizerException("Unknown key '" + std::string(key) + "' in " + std::string(record) + " JSON");
}

}  // namespace kelmora
