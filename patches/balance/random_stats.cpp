/*
 * Scales hit points and attack powers in the balance file's tier records by the percentages of the
 * random stat table. For each type in the table, the word at offset 2*type gives the position of
 * its first tier record. Each record's own size byte leads to the next, and the walk stops at the
 * last-tier mark or after 64 records. A set of visited positions makes every record scaled at most
 * once. PatchRandomStats runs this on the working folder's balance file through edit_balance_file.
 */
#include "patches/balance/random_stats.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "base/randomizer_exception.hpp"
#include "base/settings_codes.hpp"
#include "patches/balance_file.hpp"
#include "patches/balance/balance_layout.hpp"
#include "patches/random_stat_table.hpp"

namespace kelmora {

namespace {

// An entry's walk ends after this many tier records at most.
constexpr uint32_t MAX_TIERS_WALKED = 64;

// The value times the percent, rounded to the nearest (halves up), kept
// within 1..255; 0 stays 0.
uint32_t scaled_stat(uint32_t value, int32_t percent) {
    if (value == 0) return 0;
    // Rounds halves up: 3 at 50% gives (150+50)/100 = 2, 37 at 150% gives 56, 200 at 150% clamps
    // to 255, and 1 at 10% gives 0, which is raised to 1.
    const int64_t scaled = (static_cast<int64_t>(value) * percent + 50) / 100;
    return static_cast<uint32_t>(std::clamp<int64_t>(scaled, 1, 255));
}

void scale_record(ByteArray& file, uint32_t position, int32_t hp_percent, int32_t attack_percent,
                  uint8_t unit_power) {
    file.set_byte(position + BALANCE_MAX_HP, scaled_stat(file.get_byte(position + BALANCE_MAX_HP), hp_percent));
    const uint32_t attacks = file.get_byte(position + BALANCE_ATTACK_COUNT);
    for (uint32_t attack = 0; attack < attacks; ++attack) {
        const uint32_t at = position + balance_attack_power(attack);
        const uint32_t power = file.get_byte(at);
        // When the percent raises attacks, a power of 1 is set to the entry's unit power instead
        // of being scaled.
        file.set_byte(at, power == 1 && attack_percent > 100 ? unit_power : scaled_stat(power, attack_percent));
    }
}

}  // namespace

uint32_t randomize_balance_stats(ByteArray& file, uint8_t random_stats, uint32_t seed, bool buffs_only,
                                 uint8_t stat_types) {
    const bool hp = (stat_types & STAT_TYPE_HP) != 0;
    const bool attack = (stat_types & STAT_TYPE_ATK) != 0;
    // Returns before any layout check, so a switched-off run returns 0 even on an unsupported
    // file.
    if (random_stats == RANDOM_STATS_OFF || (!hp && !attack)) return 0;
    if (!balance_layout_supported(file)) throw RandomizerException("Random stats: unsupported BALANCE layout");

    std::set<uint32_t> scaled;
    for (const auto& [type, entry] : make_random_stat_table(random_stats, seed, buffs_only)) {
        // A stat type that is not selected keeps 100%, which scaled_stat maps back to the same
        // value.
        const int32_t hp_percent = hp ? entry.percent : 100;
        const int32_t attack_percent = attack ? entry.percent : 100;
        uint32_t position = file.get_word(2 * type);
        for (uint32_t tier = 0; tier < MAX_TIERS_WALKED; ++tier) {
            // Throws before the record is read when it does not fit in the file.
            require_balance_record(file, position, "Random stats: record outside file",
                                   "Random stats: invalid record size");
            // insert().second is false for a position already reached, so a shared record keeps
            // the percent of the first type that reached it.
            if (scaled.insert(position).second) {
                scale_record(file, position, hp_percent, attack_percent, entry.unitPower);
            }
            if (file.get_byte(position + BALANCE_CONTINUATION) == BALANCE_LAST_TIER) break;
            position += file.get_byte(position + BALANCE_RECORD_SIZE);
        }
    }
    // The count is of distinct record positions, not of types.
    return static_cast<uint32_t>(scaled.size());
}

PatchRandomStats::PatchRandomStats(WorkingFolder folder, uint8_t random_stats, uint32_t seed, uint8_t stat_changes,
                                   uint8_t stat_types)
    : folder_(std::move(folder)),
      randomStats_(random_stats),
      seed_(seed),
      statChanges_(stat_changes),
      statTypes_(stat_types) {}

void PatchRandomStats::patch_data_file(BinaryFile&, ItemTable&, World&) {
    edit_balance_file(folder_, [this](BinaryFile& balance) {
        // A nonzero stat-changes setting means buffs only.
        randomize_balance_stats(balance, randomStats_, seed_, statChanges_ != 0, statTypes_);
    });
}

}  // namespace kelmora
