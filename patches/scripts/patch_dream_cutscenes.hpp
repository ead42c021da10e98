#pragma once

#include <cstdint>
#include <vector>

#include "patches/scripts/dream_scene_tables.hpp"
#include "patches/game_patch.hpp"

namespace kelmora {

// The Nightmare mode's script edits of the dream maps and the maps around
// them; with `remove_dream_cutscenes` equal to 1 it also removes the dream
// scenes and a new game starts with five more flags.
//
// Every byte it replaces, and the completion code the mode relies on, is
// checked before anything is written, so an archive it refuses stays
// unchanged: "Nightmare scenes: unexpected script bytes in map <n>" (also on
// an archive patched before) or "Nightmare scenes: unexpected completion
// code in map <n>". A map entry or script position past the end of the
// archive fails with std::out_of_range("vector").
class PatchDreamCutscenes : public GamePatch {
public:
    explicit PatchDreamCutscenes(std::uint8_t remove_dream_cutscenes)
        : removeDreamCutscenes_(remove_dream_cutscenes) {}

    void prepare(ItemTable& items) override;
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;

    bool removes_dream_scenes() const { return removeDreamCutscenes_ == 1; }

private:
    std::uint8_t removeDreamCutscenes_;
};

// The edits the patch makes, in order: the base edits, then, when it
// removes the dream scenes, the extra ones.
std::vector<ScriptPatch> dream_cutscene_patches(const PatchDreamCutscenes& patch);

}  // namespace kelmora
