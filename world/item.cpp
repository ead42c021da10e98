#include "world/item.hpp"

#include <limits>
#include <string_view>

#include "world/json_records.hpp"

namespace kelmora {

void Item::load_json(const nlohmann::ordered_json& json) {
    for (const auto& [key, value] : json.items()) {
        if (key == "name") {
            name = value.get<std::string>();
        } else if (key == "slot") {
            slot = value.get<uint16_t>();
        } else if (key == "tier") {
            tier = value.get<uint16_t>();
        } else if (key == "goldValue") {
            goldValue = value.get<uint16_t>();
        } else if (key == "maxQuantity") {
            maxQuantity = value.get<uint8_t>();
        } else if (key == "precious") {
            precious = value.get<bool>();
        } else {
            throw_unknown_key(key, "Item");
        }
    }
}

nlohmann::ordered_json Item::to_json() const {
    nlohmann::ordered_json json;
    json["name"] = name;
    json["slot"] = slot;
    json["tier"] = tier;
    json["maxQuantity"] = maxQuantity;
    json["goldValue"] = goldValue;
    if (precious) json["precious"] = true;
    return json;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The whole number the text begins with, read as a text-to-integer
// conversion reads it; 0 when there is none or it does not fit an int32.
int32_t leading_integer(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size() && is_blank(text[position])) ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    const std::size_t first_digit = position;
    int64_t value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        value = value * 10 + (text[position] - '0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return 0;
    }
    if (position == first_digit) return 0;
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return 0;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t Item::gilder_value() const {
    constexpr std::string_view suffix = " Gilder";
    if (name.size() < 8 || !name.ends_with(suffix)) return 0;
    return leading_integer(std::string_view(name).substr(0, name.size() - suffix.size()));
}

std::unique_ptr<Item> Item::create(uint8_t id, const nlohmann::ordered_json& json) {
    auto item = std::make_unique<Item>();
    item->id = id;
    item->load_json(json);
    return item;
}

}  // namespace kelmora
