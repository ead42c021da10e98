#pragma once

#include "patches/game_patch.hpp"

namespace kelmora {

// Stops the fanfare that the game plays when an item is received: every
// item record of the main executable whose fanfare value is 0 gets 52.
class PatchRemoveItemsFanfare : public GamePatch {
public:
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
};

}  // namespace kelmora
