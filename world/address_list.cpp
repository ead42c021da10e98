/*
 * Converts item-source address lists between JSON and 32-bit numbers as bare lower-case
 * hexadecimal text, so whatever address_list_to_json writes reads back unchanged: {0xB00A86}
 * becomes "b00a86" and returns as 0xB00A86.
 */
#include "world/address_list.hpp"

#include <charconv>
#include <locale>
#include <sstream>
#include <string>

namespace kelmora {

namespace {

uint32_t read_hex_address(const std::string& text) {
    std::istringstream stream(text);
    // The classic locale makes the parse independent of the global locale.
    stream.imbue(std::locale::classic());
    unsigned int value = 0;
    stream >> std::hex >> value;
    return value;
}

std::string hex_text(uint32_t address) {
    char digits[8];
    // Eight characters fit any 32-bit value in base 16, so the buffer always has room; result.ptr
    // marks the end of the digits written.
    const auto result = std::to_chars(digits, digits + sizeof digits, address, 16);
    return std::string(digits, result.ptr);
}

}  // namespace

std::vector<uint32_t> address_list_from_json(const nlohmann::ordered_json& json) {
    std::vector<uint32_t> addresses;
    if (json.is_array()) {
        for (const auto& element : json) addresses.push_back(read_hex_address(element.get<std::string>()));
    } else {
        addresses.push_back(read_hex_address(json.get<std::string>()));
    }
    return addresses;
}

nlohmann::ordered_json address_list_to_json(const std::vector<uint32_t>& addresses) {
    // An empty list is not special-cased and becomes an empty array.
    if (addresses.size() == 1) return hex_text(addresses.front());
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (uint32_t address : addresses) list.push_back(hex_text(address));
    return list;
}

}  // namespace kelmora
