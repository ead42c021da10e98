/*
 * Finds a table's text among the files compiled into the program, throwing a RandomizerException
 * when it is absent. It parses the text with exceptions on and comments rejected.
 */
#include "world/embedded_table.hpp"

#include <string>

#include "base/embedded_files.hpp"
#include "base/randomizer_exception.hpp"

namespace kelmora {

std::string_view embedded_table_text(std::string_view name) {
    const auto text = find_embedded_file(name);
    if (!text) throw RandomizerException("Table '" + std::string(name) + "' is not compiled into this program");
    return *text;
}

nlohmann::ordered_json parse_table(std::string_view text) {
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, true, false);
}

}  // namespace kelmora
