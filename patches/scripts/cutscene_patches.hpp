#pragma once

#include <cstdint>

#include "patches/game_patch.hpp"

namespace kelmora {

// Patches that keep story scenes from stopping a shuffled game and carry two
// settings into the data archive. Each writes fixed bytes without comparing
// what it replaces (see patches/scripts/cutscene_tables.hpp); a write past the end
// of the archive fails with the ByteArray write error.

// Skips cutscenes: a new game starts with one more flag, and script bytes
// of several maps change, the first eight copied from elsewhere in the
// archive (a source past the end fails with std::out_of_range("vector")
// before anything is written).
class PatchRemoveCutscenes : public GamePatch {
public:
    void prepare(ItemTable& items) override;
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

// How many times the hero must die before King Snow gives his reward.
class PatchSetKingSnowDeathCount : public GamePatch {
public:
    explicit PatchSetKingSnowDeathCount(std::uint8_t death_count) : deathCount_(death_count) {}

    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;

private:
    std::uint8_t deathCount_;
};

// Removes instances of Nava from the scripts.
class PatchRemoveNavaInstances : public GamePatch {
public:
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

// Adapts the scripts around Jess's blue chest, whose two items are placed
// items now.
class PatchAdaptBlueChest : public GamePatch {
public:
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
};

// How many casino wins the last reward needs: 1, 2 or 3 write their three
// words; any other count leaves the stock words (4 wins).
class PatchSetCasinoWinCount : public GamePatch {
public:
    explicit PatchSetCasinoWinCount(std::uint8_t win_count) : winCount_(win_count) {}

    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;

private:
    std::uint8_t winCount_;
};

}  // namespace kelmora
