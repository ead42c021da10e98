#pragma once

#include "patches/game_patch.hpp"

namespace kelmora {

// Shortens the room change of the main executable: one conditional branch
// becomes unconditional, another is removed. Checks the stock load address
// and both stock words first and changes nothing when one differs.
class PatchFastLoads : public GamePatch {
public:
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
};

}  // namespace kelmora
