#pragma once

#include <cstdint>

#include "gamefiles/byte_array.hpp"
#include "patches/game_patch.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

// Scales the hit points (hp bit of the stat types) and attack powers (atk
// bit) of the tier records of every type in the random stat table of the
// three settings, each record once: a record shared by several entries is
// scaled by the lowest type that reaches it. Changes nothing when random
// stats are off or neither bit is set. Returns the number of records
// scaled. Throws RandomizerException on a file of another layout or a
// record that does not fit it.
uint32_t randomize_balance_stats(ByteArray& file, uint8_t random_stats, uint32_t seed, bool buffs_only,
                                 uint8_t stat_types);

// Runs randomize_balance_stats on DATA/BALANCE.BIN.
class PatchRandomStats : public GamePatch {
public:
    PatchRandomStats(WorkingFolder folder, uint8_t random_stats, uint32_t seed, uint8_t stat_changes,
                     uint8_t stat_types);

    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;

private:
    WorkingFolder folder_;
    uint8_t randomStats_;
    uint32_t seed_;
    uint8_t statChanges_;
    uint8_t statTypes_;
};

}  // namespace kelmora
