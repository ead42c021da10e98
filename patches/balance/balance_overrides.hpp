#pragma once

#include <nlohmann/json.hpp>

#include "gamefiles/byte_array.hpp"
#include "patches/game_patch.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

// Writes the balance overrides (see validate_balance_overrides) into the
// tier records of the balance file. Every override is checked against the
// unchanged file and written into a copy, which replaces the file's bytes
// only when all of them succeeded: a failure leaves the bytes as they were.
// Throws RandomizerException with the first fault.
void apply_balance_overrides(ByteArray& file, const nlohmann::ordered_json& overrides);

// Writes the balance overrides of the settings into DATA/BALANCE.BIN.
class PatchBalanceOverrides : public GamePatch {
public:
    PatchBalanceOverrides(WorkingFolder folder, nlohmann::ordered_json overrides);

    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;

private:
    WorkingFolder folder_;
    nlohmann::ordered_json overrides_;
};

}  // namespace kelmora
