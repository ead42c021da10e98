#pragma once

#include "patches/game_patch.hpp"

namespace kelmora {

// Gives the boots effects of their own: four load sequences of the main
// executable read three distinct words of the game's RAM (0x801DD898,
// 0x801DD89C, 0x801DD8A0), and two instruction bytes change. Writes without
// comparing what it replaces.
class PatchSplitBootsEffects : public GamePatch {
public:
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
};

}  // namespace kelmora
