/*
 * Default bodies for every GamePatch operation: each does nothing and reports no missing data, so
 * a patch overrides only the passes it needs.
 */
#include "patches/game_patch.hpp"

namespace kelmora {

GamePatch::~GamePatch() = default;

void GamePatch::prepare(ItemTable&) {}

void GamePatch::patch_data_file(BinaryFile&, ItemTable&, World&) {}

void GamePatch::patch_executable(PsxExeFile&, ItemTable&, World&) {}

std::vector<MissingGameData> GamePatch::missing_game_data() const { return {}; }

}  // namespace kelmora
