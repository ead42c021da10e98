/*
 * Builds the damaged-file error text from the file's stored path and the reason.
 */
#include "gamefiles/damaged_game_file.hpp"

#include "base/randomizer_exception.hpp"

namespace kelmora {

void throw_damaged_game_file(const BinaryFile& file, const std::string& what) {
    throw RandomizerException("Game file '" + file.path + "' is damaged: " + what);
}

}  // namespace kelmora
