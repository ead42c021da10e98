/*
 * Defines the default constructor, which sets runPatches to apply_game_patches.
 */
#include "app/game_files_environment.hpp"

#include "patches/apply_game_patches.hpp"

namespace kelmora {

GameFilesEnvironment::GameFilesEnvironment() : runPatches(apply_game_patches) {}

}  // namespace kelmora
