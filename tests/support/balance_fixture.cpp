/*
 * Builds synthetic balance files in memory and writes them into a scratch working folder.
 * balance_record_bytes encodes one tier record. BalanceFileBuilder starts from a zeroed entry
 * table of BALANCE_TABLE_SIZE bytes, points every entry at SHARED_RECORD, and appends an empty
 * record after the table. add_entry, append and point then grow the file and repoint entries.
 * fixture_original_balance gives every entry but 0 one generated tier and pads the bytes to
 * ORIGINAL_BALANCE_SIZE. BalanceFolder writes given bytes as BALANCE_FILE in a fresh working
 * folder.
 */
#include "support/balance_fixture.hpp"

#include <filesystem>

#include "patches/balance/balance_layout.hpp"
#include "patches/balance/original_game_balance.hpp"

namespace kelmora::testing {

ByteArray balance_record_bytes(const BalanceTier& tier) {
    ByteArray record;
    record.add_byte(tier.last ? BALANCE_LAST_TIER : 0);
    // The second byte counts BALANCE_ATTACKS, two bytes per attack and restSize. One attack with
    // restSize 0 gives BALANCE_ATTACKS + 2.
    record.add_byte(BALANCE_ATTACKS + 2 * tier.attacks.size() + tier.restSize);
    record.add_byte(tier.maxHp);
    for (const uint8_t response : tier.damageResponses) record.add_byte(response);
    record.add_byte(static_cast<uint32_t>(tier.attacks.size()));
    for (const auto& [attribute, power] : tier.attacks) {
        record.add_byte(attribute);
        record.add_byte(power);
    }
    // Filler bytes of 0xEE after the attacks.
    for (uint32_t i = 0; i < tier.restSize; ++i) record.add_byte(0xEE);
    return record;
}

BalanceFileBuilder::BalanceFileBuilder() : bytes(BALANCE_TABLE_SIZE, 0) {
    for (uint32_t entry = 0; entry < BALANCE_ENTRY_COUNT; ++entry) point(entry, SHARED_RECORD);
    append(balance_record_bytes({}));
}

uint32_t BalanceFileBuilder::add_entry(uint32_t entry, std::vector<BalanceTier> tiers) {
    const auto first = static_cast<uint32_t>(bytes.size());
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        // Overrides any caller value: only the final tier gets BALANCE_LAST_TIER, so the tiers
        // read as one chain.
        tiers[i].last = i + 1 == tiers.size();
        append(balance_record_bytes(tiers[i]));
    }
    // The entry is repointed only after all its tiers are appended, to the position the first tier
    // took.
    point(entry, first);
    return first;
}

BalanceFileBuilder& BalanceFileBuilder::point(uint32_t entry, uint32_t position) {
    bytes.set_word(2 * entry, position);
    return *this;
}

uint32_t BalanceFileBuilder::append(const ByteArray& raw) {
    const auto position = static_cast<uint32_t>(bytes.size());
    bytes.add_bytes(raw);
    return position;
}

ByteArray fixture_original_balance() {
    BalanceFileBuilder builder;
    // Entry 0 keeps the shared record, which follows the entry table.
    for (uint32_t entry = 1; entry < BALANCE_ENTRY_COUNT; ++entry) {
        BalanceTier tier;
        // Values vary with the entry. For entry 1: maxHp 199, first damage response 60 - 1 % 50 =
        // 59, and one attack of attribute 1 and power 2.
        tier.maxHp = static_cast<uint8_t>(200 - entry % 150);
        for (uint32_t i = 0; i < tier.damageResponses.size(); ++i) {
            tier.damageResponses[i] = static_cast<uint8_t>(60 - (entry + 3 * i) % 50);
        }
        tier.attacks = {{static_cast<uint8_t>(entry % 5), static_cast<uint8_t>(1 + entry % 3)}};
        builder.add_entry(entry, {tier});
    }
    // Records of 17 bytes: the rest of the image stays unused.
    builder.bytes.resize(ORIGINAL_BALANCE_SIZE, 0x5A);
    return builder.bytes;
}

BalanceFolder::BalanceFolder(const ByteArray& balance) {
    std::filesystem::create_directories(folder.path("DATA"));
    write_file(folder.path(BALANCE_FILE), balance);
}

ByteArray BalanceFolder::balance() const { return read_file(folder.path(BALANCE_FILE)); }

}  // namespace kelmora::testing
