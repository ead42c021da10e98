#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "gamefiles/byte_array.hpp"
#include "patches/working_folder.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora::testing {

// One tier record of a synthetic balance file.
struct BalanceTier {
    uint8_t maxHp = 0;
    std::array<uint8_t, 11> damageResponses{};
    std::vector<std::pair<uint8_t, uint8_t>> attacks{};  // attribute, power
    uint8_t restSize = 0;  // bytes after the attacks, up to the record's size
    bool last = true;      // continuation 255; else 0
};

// Synthetic balance files: the entry table, whose entries all point at one
// shared record (hit points 0, no attacks) right behind it until given
// records of their own, which are appended to the file.
class BalanceFileBuilder {
public:
    static constexpr uint32_t SHARED_RECORD = 1024;

    BalanceFileBuilder();

    // Appends the records as the tiers of the entry, back to back, marking
    // all but the last as followed by another, and points the entry at the
    // first. Returns its position.
    uint32_t add_entry(uint32_t entry, std::vector<BalanceTier> tiers);
    // Points the entry at a position.
    BalanceFileBuilder& point(uint32_t entry, uint32_t position);
    // Appends raw bytes, e.g. a malformed record. Returns their position.
    uint32_t append(const ByteArray& raw);

    ByteArray bytes;
};

// The bytes of one tier record.
ByteArray balance_record_bytes(const BalanceTier& tier);

// A synthetic stored original balance: a complete balance file of the
// stored image's size (11,171 bytes), each entry but entry 0 with a record
// of its own, with values unlike those of the fixture's extracted balance
// file.
ByteArray fixture_original_balance();

// A working folder in a scratch folder that holds a balance file.
struct BalanceFolder {
    ScratchFolder scratch;
    WorkingFolder folder{scratch.file("tmp_dump/")};

    explicit BalanceFolder(const ByteArray& balance);
    // DATA/BALANCE.BIN as it is now.
    ByteArray balance() const;
};

}  // namespace kelmora::testing
