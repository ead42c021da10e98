/*
 * Checks the balance file's shape: that the entry table is present, and that a tier record lies in
 * bounds before its bytes are read.
 */
#include "patches/balance/balance_layout.hpp"

#include "base/randomizer_exception.hpp"

namespace kelmora {

bool balance_layout_supported(const ByteArray& file) {
    return file.size() >= BALANCE_TABLE_SIZE && file.get_word(0) == BALANCE_TABLE_SIZE;
}

void require_balance_record(const ByteArray& file, uint32_t position, const char* outside_file,
                            const char* invalid_size) {
    // Widened to 64 bits so that position plus a size cannot wrap around past the file-size
    // checks.
    const uint64_t start = position;
    if (start < BALANCE_TABLE_SIZE || start + BALANCE_RECORD_HEADER_SIZE > file.size()) {
        throw RandomizerException(outside_file);
    }
    const uint32_t size = file.get_byte(position + BALANCE_RECORD_SIZE);
    const uint32_t attacks = file.get_byte(position + BALANCE_ATTACK_COUNT);
    // For example, 3 attacks need a size of at least 21, which covers the last power byte at 20.
    if (size < BALANCE_ATTACKS + 2 * attacks || start + size > file.size()) throw RandomizerException(invalid_size);
}

}  // namespace kelmora
