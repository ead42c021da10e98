/*
 * Checks the form of the balance overrides JSON before anything is written. It must be an array of
 * records, each naming an entry, an optional tier and at least one of maxHp, damageResponses or
 * attacks, with every number an integer in its byte range. No file is read here, so the attack
 * count and whether the tier exists are checked only when the records are applied.
 */
#include "patches/balance/balance_override_records.hpp"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/json_number.hpp"
#include "base/randomizer_exception.hpp"

namespace kelmora {

int json_int_in_range(const nlohmann::ordered_json& value, int max) {
    // Only JSON integers pass; 3.0 is a float and fails.
    if (value.is_number_integer()) {
        if (const std::optional<int64_t> number = json_integer_in_range(value, 0, max)) return static_cast<int>(*number);
    }
    throw RandomizerException("Balance override requires an integer in range 0.." + std::to_string(max));
}

namespace {

void validate_attacks(const nlohmann::ordered_json& attacks) {
    // More than 120 attacks fails with the same message as a value that is not an array.
    if (!attacks.is_array() || attacks.size() > BALANCE_OVERRIDE_MAX_ATTACKS) {
        throw RandomizerException("attacks must be an array");
    }
    for (const auto& attack : attacks) {
        // Exactly these two keys are allowed, so an extra key in an attack fails.
        if (!attack.is_object() || attack.size() != 2 || !attack.contains("attribute") ||
            !attack.contains("power")) {
            throw RandomizerException("Each attack requires attribute and power");
        }
        json_int_in_range(attack["attribute"], BALANCE_OVERRIDE_MAX_BYTE);
        json_int_in_range(attack["power"], BALANCE_OVERRIDE_MAX_BYTE);
    }
}

void validate_damage_responses(const nlohmann::ordered_json& responses) {
    if (!responses.is_array() || responses.size() != BALANCE_OVERRIDE_DAMAGE_RESPONSES) {
        throw RandomizerException("damageResponses requires exactly 11 bytes");
    }
    for (const auto& response : responses) json_int_in_range(response, BALANCE_OVERRIDE_MAX_BYTE);
}

}  // namespace

void validate_balance_overrides(const nlohmann::ordered_json& overrides) {
    if (!overrides.is_array() || overrides.size() > static_cast<std::size_t>(BALANCE_OVERRIDE_MAX_RECORDS)) {
        throw RandomizerException("balanceOverrides must be an array of at most 512 records");
    }
    std::set<std::pair<int, int>> seen;
    for (const auto& record : overrides) {
        if (!record.is_object() || !record.contains("entry")) {
            throw RandomizerException("Balance override requires entry");
        }
        const int entry = json_int_in_range(record["entry"], BALANCE_OVERRIDE_MAX_ENTRY);
        // A missing tier counts as tier 0, so {"entry":5} and {"entry":5,"tier":0} are duplicates.
        const int tier = record.contains("tier") ? json_int_in_range(record["tier"], BALANCE_OVERRIDE_MAX_BYTE) : 0;
        // Only equal entry and tier pairs are caught here; different entries whose offsets point
        // at one record are caught when the overrides are applied.
        if (!seen.insert({entry, tier}).second) {
            throw RandomizerException("Duplicate balance entry/tier override");
        }
        bool changed = false;
        // ordered_json keeps the keys in their written order, so the first unknown key in that
        // order is the one reported.
        for (const auto& [key, value] : record.items()) {
            if (key == "entry" || key == "tier") continue;
            if (key == "maxHp") {
                json_int_in_range(value, BALANCE_OVERRIDE_MAX_BYTE);
            } else if (key == "damageResponses") {
                validate_damage_responses(value);
            } else if (key == "attacks") {
                validate_attacks(value);
            } else {
                throw RandomizerException("Unknown balance field: " + key);
            }
            changed = true;
        }
        // A record with only entry and tier would change nothing, so it is rejected.
        if (!changed) throw RandomizerException("Balance override has no changed fields");
    }
}

}  // namespace kelmora
