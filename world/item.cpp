/*
 * Loads an Item from its JSON object and writes it back. Slot, tier and goldValue are optional:
 * JSON null maps to an empty optional and back to null, so these three fields survive the round
 * trip.
 */
#include "world/item.hpp"

#include <string_view>

#include "base/leading_integer.hpp"
#include "base/randomizer_exception.hpp"
#include "world/json_records.hpp"

namespace kelmora {

namespace {

// A number converted to 16 bits, or nothing for null.
std::optional<uint16_t> value_or_unknown(const nlohmann::ordered_json& value) {
    if (value.is_null()) return std::nullopt;
    return value.get<uint16_t>();
}

nlohmann::ordered_json value_or_null(const std::optional<uint16_t>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

}  // namespace

void Item::load_json(const nlohmann::ordered_json& json) {
    // Only the keys present change the item; any absent key keeps its earlier value.
    for (const auto& [key, value] : json.items()) {
        if (key == "name") {
            name = value.get<std::string>();
        } else if (key == "slot") {
            slot = value_or_unknown(value);
        } else if (key == "tier") {
            tier = value_or_unknown(value);
        } else if (key == "goldValue") {
            goldValue = value_or_unknown(value);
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
    json["slot"] = value_or_null(slot);
    json["tier"] = value_or_null(tier);
    json["maxQuantity"] = maxQuantity;
    json["goldValue"] = value_or_null(goldValue);
    if (precious) json["precious"] = true;
    return json;
}

// Always throws, naming the missing property and the item, and never returns.
uint16_t Item::throw_lacks(const char* what) const {
    throw RandomizerException("This build lacks the " + std::string(what) + " of the item '" + name + "'");
}

int32_t Item::gilder_value() const {
    constexpr std::string_view suffix = " Gilder";
    // A length of 8 or more leaves at least one character before the seven-character suffix. So
    // "30 Gilder" passes "30" to leading_int32, and a prefix it yields no value for gives 0.
    if (name.size() < 8 || !name.ends_with(suffix)) return 0;
    return leading_int32(std::string_view(name).substr(0, name.size() - suffix.size())).value_or(0);
}

std::unique_ptr<Item> Item::create(uint8_t id, const nlohmann::ordered_json& json) {
    auto item = std::make_unique<Item>();
    // The id is set before load_json runs, since the JSON has no id key.
    item->id = id;
    item->load_json(json);
    return item;
}

}  // namespace kelmora
