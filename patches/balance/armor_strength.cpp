/*
 * Weakens armour in the balance file by pulling each armour tier's damage responses toward those
 * of the unarmoured entry. patch_data_file runs inside edit_balance_file and finds the first tier
 * of entries 47 through 50. It rewrites only the response bytes of the three armour records and
 * leaves the data archive alone.
 */
#include "patches/balance/armor_strength.hpp"

#include <utility>

#include "base/randomizer_exception.hpp"
#include "patches/balance_file.hpp"
#include "patches/balance/balance_layout.hpp"

namespace kelmora {

namespace {

constexpr uint32_t UNARMORED_ENTRY = 47;
constexpr uint32_t FIRST_ARMOR_ENTRY = 48;
constexpr uint32_t SECOND_ARMOR_ENTRY = 49;
constexpr uint32_t THIRD_ARMOR_ENTRY = 50;
// Responses from this value on are left alone on either side.
constexpr uint8_t ARMOR_RESPONSE_LIMIT = 64;

// The offset of the entry's first tier record, whose header must lie in
// the file.
uint32_t balance_entry_offset(const ByteArray& file, uint32_t entry) {
    // Checked on every lookup, so the table is known to hold all 512 offsets before any offset is
    // read.
    if (!balance_layout_supported(file)) throw RandomizerException("Armor strength: unsupported BALANCE layout");
    const uint32_t position = file.get_word(2 * entry);
    // The responses lie in bytes 3 to 13, inside the 15-byte header, so a header inside the file
    // is enough.
    if (position < BALANCE_TABLE_SIZE || position + BALANCE_RECORD_HEADER_SIZE > file.size()) {
        throw RandomizerException("Armor strength: balance record outside file");
    }
    return position;
}

// Moves each damage response of the armour record that lies below the
// reference's toward it: the gap becomes reduce(gap).
template <typename Reduce>
void reduce_response_gaps(ByteArray& file, uint32_t reference, uint32_t armor, Reduce reduce) {
    for (uint32_t i = 0; i < BALANCE_DAMAGE_RESPONSE_COUNT; ++i) {
        const uint32_t wanted = file.get_byte(reference + BALANCE_DAMAGE_RESPONSES + i);
        const uint32_t response = file.get_byte(armor + BALANCE_DAMAGE_RESPONSES + i);
        // The new value is wanted minus reduce(gap). For example, with wanted 40, response 30 and
        // divisor 2, the gap of 10 becomes (10+1)/2 = 5 and the byte becomes 35.
        if (response < wanted && wanted < ARMOR_RESPONSE_LIMIT && response < ARMOR_RESPONSE_LIMIT) {
            file.set_byte(armor + BALANCE_DAMAGE_RESPONSES + i, wanted - reduce(wanted - response));
        }
    }
}

}  // namespace

PatchArmorStrength::PatchArmorStrength(WorkingFolder folder, uint8_t divisor)
    : folder_(std::move(folder)), divisor_(divisor) {}

void PatchArmorStrength::patch_data_file(BinaryFile&, ItemTable&, World&) {
    edit_balance_file(folder_, [this](BinaryFile& balance) {
        const uint32_t g = divisor_;
        // Rounds half up: divisor 4 turns a gap of 10 into (10+2)/4 = 3.
        const auto shrink = [g](uint32_t gap) { return (gap + g / 2) / g; };
        const uint32_t m = g == 2 ? 2 : 1;
        // With divisor 2, a gap of 10 becomes (20+1)/3 = 7; with any other divisor it becomes
        // (10+1)/3 = 3.
        const auto shrink_less = [m](uint32_t gap) { return (gap * m + 1) / 3; };

        // Only the first tier of each entry is read or changed.
        const uint32_t reference = balance_entry_offset(balance, UNARMORED_ENTRY);
        const uint32_t first = balance_entry_offset(balance, FIRST_ARMOR_ENTRY);
        reduce_response_gaps(balance, reference, first, shrink);
        const uint32_t second = balance_entry_offset(balance, SECOND_ARMOR_ENTRY);
        reduce_response_gaps(balance, reference, second, shrink);
        const uint32_t third = balance_entry_offset(balance, THIRD_ARMOR_ENTRY);
        reduce_response_gaps(balance, reference, third, shrink_less);
    });
}

}  // namespace kelmora
