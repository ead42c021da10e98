#pragma once

#include "patches/game_patch.hpp"

namespace kelmora {

// Fixes that let a shuffled game visit places in any order. Each writes
// fixed bytes without comparing what it replaces (see
// patches/scripts/script_fix_tables.hpp); a write past the end of a file fails with
// the ByteArray write error.

// Corrects bytes of a few maps.
class PatchFixMapInconsistencies : public GamePatch {
public:
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

// Redirects two map exits.
class PatchFixWrongMapTransitions : public GamePatch {
public:
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

// Turns ten instructions that change a map's variant into the new
// instruction 0xC5, whose handler steps over its five bytes.
class PatchNeutralizeMapVariantChanges : public GamePatch {
public:
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
};

// Turns two instructions that set story flags into the new instruction
// 0xC6, whose handler steps over its three bytes, and changes one byte.
class PatchNeutralizeFlags : public GamePatch {
public:
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
};

// Changes the flags that some scripts test.
class PatchChangeFlagChecks : public GamePatch {
public:
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

// Lets the player use a consumable at full health: the item-use code skips
// its checks and reports success.
class PatchAllowUsingConsumablesWhileFull : public GamePatch {
public:
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
};

// Removes the scenes of Cephas and moves his hint into map 10's text slot
// 9, emptying slot 78. A map 10 with fewer than 79 texts fails with
// std::out_of_range("vector") and one whose new texts do not fit with
// "String data is bigger than in original room"; the texts are then not
// written back.
class PatchRemoveUselessCephas : public GamePatch {
public:
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

}  // namespace kelmora
