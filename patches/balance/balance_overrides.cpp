/*
 * Applies the validated balance overrides to the tier records. apply_balance_overrides validates
 * the overrides and checks the layout. For each record it then walks from the entry to the tier in
 * the unchanged file and writes the new bytes into a copy. The copy replaces the file only after
 * every record has succeeded. PatchBalanceOverrides runs this on the balance file through
 * edit_balance_file and leaves the data archive alone.
 */
#include "patches/balance/balance_overrides.hpp"

#include <set>
#include <utility>

#include "base/randomizer_exception.hpp"
#include "patches/balance_file.hpp"
#include "patches/balance/balance_layout.hpp"
#include "patches/balance/balance_override_records.hpp"

namespace kelmora {

namespace {

// The position of the override's tier record, walked from its entry in the
// unchanged file.
uint32_t override_record_position(const ByteArray& file, const nlohmann::ordered_json& record) {
    // get<int> is in range here because validate_balance_overrides ran first.
    const auto entry = static_cast<uint32_t>(record["entry"].get<int>());
    const int tier = record.contains("tier") ? record["tier"].get<int>() : 0;
    // The entry is at most 511, and the layout check guarantees the 1024-byte table, so this read
    // stays inside it.
    uint32_t position = file.get_word(2 * entry);
    for (int current = 0;; ++current) {
        require_balance_record(file, position, "Balance record outside file", "Invalid balance record size");
        if (current == tier) return position;
        if (file.get_byte(position + BALANCE_CONTINUATION) == BALANCE_LAST_TIER) {
            throw RandomizerException("Balance tier does not exist");
        }
        // Records lie back to back: an entry at 1024 whose tier 0 has size 21 has tier 1 at 1045.
        // Each size was checked to be at least 15, so the walk always moves forward.
        position += file.get_byte(position + BALANCE_RECORD_SIZE);
    }
}

void write_override(const ByteArray& file, ByteArray& edited, uint32_t position,
                    const nlohmann::ordered_json& record) {
    // Only bytes inside the 15-byte header or the attack pairs are written, and
    // require_balance_record checked both.
    if (record.contains("maxHp")) edited.set_byte(position + BALANCE_MAX_HP, record["maxHp"].get<int>());
    if (record.contains("damageResponses")) {
        uint32_t byte = position + BALANCE_DAMAGE_RESPONSES;
        for (const auto& response : record["damageResponses"]) edited.set_byte(byte++, response.get<int>());
    }
    if (record.contains("attacks")) {
        const auto& attacks = record["attacks"];
        // The count is read from the unchanged file; keeping the count equal keeps the pairs
        // inside the record's checked size.
        if (attacks.size() != file.get_byte(position + BALANCE_ATTACK_COUNT)) {
            throw RandomizerException("Balance attack count cannot change");
        }
        uint32_t attack = 0;
        for (const auto& values : attacks) {
            edited.set_byte(position + balance_attack_attribute(attack), values["attribute"].get<int>());
            edited.set_byte(position + balance_attack_power(attack), values["power"].get<int>());
            ++attack;
        }
    }
}

}  // namespace

void apply_balance_overrides(ByteArray& file, const nlohmann::ordered_json& overrides) {
    validate_balance_overrides(overrides);
    if (!balance_layout_supported(file)) throw RandomizerException("Unsupported BALANCE table layout");
    ByteArray edited = file;
    std::set<uint32_t> written;
    for (const auto& record : overrides) {
        const uint32_t position = override_record_position(file, record);
        // Two entries may share one record, and writing it twice would let the later override win
        // unnoticed, so aliasing fails.
        if (!written.insert(position).second) throw RandomizerException("Balance overrides alias the same record");
        write_override(file, edited, position, record);
    }
    // Reached only when every record has succeeded, so any failure leaves the file's bytes
    // untouched.
    file = std::move(edited);
}

PatchBalanceOverrides::PatchBalanceOverrides(WorkingFolder folder, nlohmann::ordered_json overrides)
    : folder_(std::move(folder)), overrides_(std::move(overrides)) {}

void PatchBalanceOverrides::patch_data_file(BinaryFile&, ItemTable&, World&) {
    // The data archive, items and world are not used; only the balance file is edited.
    edit_balance_file(folder_, [this](BinaryFile& balance) { apply_balance_overrides(balance, overrides_); });
}

}  // namespace kelmora
