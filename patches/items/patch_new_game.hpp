#pragma once

#include <cstdint>
#include <vector>

#include "gamefiles/byte_array.hpp"
#include "patches/game_patch.hpp"
#include "world/new_game_flag.hpp"

namespace kelmora {

struct RandomizerSettings;

// The game's flag area: one byte per flag address from FLAG_AREA_START on,
// kept in RAM at 0x801D0000 + address.
inline constexpr std::uint32_t FLAG_AREA_START = 0xD000;
inline constexpr std::uint32_t FLAG_AREA_SIZE = 4096;

// The flag area as a new game starts it: every flag's bit set, all else 0.
// Throws RandomizerException "New game: ..." for a flag whose address lies
// outside the area or whose bit number is above 7.
ByteArray new_game_flag_image(const std::vector<NewGameFlag>& flags);

// The routine that the game's new-game code jumps into: it calls the game's
// routine at 0x80083DA0, stores the flag image one non-zero halfword at a
// time, sets a few game variables (the Lake Shrine's when it opens early),
// points the entity type definitions at their new defaults, and jumps to
// `return_address`. Fails as new_game_flag_image does.
ByteArray new_game_routine(const std::vector<NewGameFlag>& flags, bool lake_shrine_early,
                           std::uint32_t return_address);

// Starts a new game in the state that the settings and the world decided:
// the new-game flags of the item table, a few game variables, the starting
// health, mana and gold, and the starting items. Runs in the executable
// pass, so it sees every flag that patches added in the first pass.
class PatchNewGame : public GamePatch {
public:
    // The settings must outlive the patch.
    explicit PatchNewGame(const RandomizerSettings& settings) : settings_(settings) {}

    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;

    // Puts the new-game routine for the item table's flags at the front of
    // the executable's code area and returns its RAM address.
    std::uint32_t inject_new_game_routine(PsxExeFile& executable, std::uint32_t return_address,
                                          const ItemTable& items, bool lake_shrine_early) const;

private:
    const RandomizerSettings& settings_;
};

}  // namespace kelmora
