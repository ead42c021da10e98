#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kelmora {

// One of the game's item kinds. Its id is its position in the item table.
//
// The gold value, slot and tier are empty where this build lacks the game's
// value (JSON null in the items table); an empty value is never read as 0.
// Code that needs one asks through the known_ accessors, which stop the run.
struct Item {
    uint8_t id = 0;
    std::string name;
    uint8_t maxQuantity = 1;
    std::optional<uint16_t> goldValue = 0;  // the price in shops and in the money simulation
    std::optional<uint16_t> slot = 0;       // slot number in the game's item table
    std::optional<uint16_t> tier = 0;       // rank within the slot; 64 marks the slot's upgrade item
    bool precious = false;                  // kept out of sources that forbid precious items

    // Reads the keys "name", "slot", "tier", "goldValue", "maxQuantity" and
    // "precious" into this item; absent keys leave their field alone, and
    // null makes a gold value, slot or tier unknown.
    void load_json(const nlohmann::ordered_json& json);

    // "name", "slot", "tier", "maxQuantity", "goldValue", then "precious":
    // true when the item is precious. The id is not written; an unknown
    // value is written as null.
    nlohmann::ordered_json to_json() const;

    // The value; an unknown one throws RandomizerException "This build
    // lacks the gold value of the item '<name>'" (or "the slot", "the tier").
    uint16_t known_gold_value() const { return goldValue ? *goldValue : throw_lacks("gold value"); }
    uint16_t known_slot() const { return slot ? *slot : throw_lacks("slot"); }
    uint16_t known_tier() const { return tier ? *tier : throw_lacks("tier"); }

    // The money an item named "<amount> Gilder" is worth: the whole number
    // its name begins with (leading blanks and a sign allowed); 0 for every
    // other name and for an amount that does not fit an int32.
    int32_t gilder_value() const;

    // A single item with the defaults and the given id, then the JSON read.
    static std::unique_ptr<Item> create(uint8_t id, const nlohmann::ordered_json& json);

private:
    [[noreturn]] uint16_t throw_lacks(const char* what) const;
};

}  // namespace kelmora
