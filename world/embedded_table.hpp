#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace kelmora {

// The text of a table compiled into the program; a table missing from the
// build fails with a RandomizerException naming it.
std::string_view embedded_table_text(std::string_view name);

// A table's JSON text parsed strictly (no comments), keeping key order.
nlohmann::ordered_json parse_table(std::string_view text);

}  // namespace kelmora
