#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "patches/dream/dream_dungeon_tables.hpp"
#include "patches/dream/dream_hook.hpp"
#include "patches/game_patch.hpp"

namespace kelmora {

// Nightmare mode's dream dungeon: the village's dream doors lead into the
// dreams, behind a prompt that asks whether to enter and refuses while the
// player lacks the gate's items; leaving a dream leads back to its door.
class PatchDreamDungeon : public GamePatch {
public:
    // `excluded_dreams`: keys of the dreams left alone (at most "olen").
    // `digests`: what the hook checks the executable against.
    PatchDreamDungeon(bool split_boots_effects, std::set<std::string> excluded_dreams, DreamHookDigests digests);

    // True unless the dream's key is among those left alone.
    bool is_dream_enabled(const DreamDungeonEntry& dream) const;

    // Checks the village and dream maps (validate_dream_village), then runs
    // edit_dream_maps on a copy of the archive that replaces it only when
    // every step succeeded: a failure leaves the archive as it was.
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
    // Installs the hook (install_dream_hook) for all eight dreams.
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
    // The digests the hook checks that the build lacks.
    std::vector<MissingGameData> missing_game_data() const override;

    std::uint8_t splitBootsEffects;
    std::set<std::string> excludedDreams;

private:
    DreamHookDigests digests_;
};

// The edits of the data-file pass, in order, on the given archive: the two
// script edits; Meia's two doorways led to the square below her door; the
// stock door effects of the enabled dreams' doors turned into jumps over
// themselves; the side doors of their houses opened; then on the village
// map, per door square of the enabled dreams, a prompt script, and after
// all of them, per square, a door-effect script.
void edit_dream_maps(const PatchDreamDungeon& patch, BinaryFile& archive, const ItemTable& items);

}  // namespace kelmora
