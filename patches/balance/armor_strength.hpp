#pragma once

#include <cstdint>

#include "patches/game_patch.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

// Brings the damage responses of the armours (balance entries 48, 49 and
// 50) closer to those of entry 47, which wears no armour: with divisor 2
// (half strength) the gap shrinks to a half for entries 48 and 49 and to
// about two thirds for entry 50, with divisor 4 (quarter) to a quarter and
// about a third. Only responses below the reference's are changed, and
// only when both lie below 64.
class PatchArmorStrength : public GamePatch {
public:
    PatchArmorStrength(WorkingFolder folder, uint8_t divisor);

    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;

private:
    WorkingFolder folder_;
    uint8_t divisor_;
};

}  // namespace kelmora
