#pragma once

#include <string>

#include "gamefiles/binary_file.hpp"

namespace kelmora {

// Refuses a game file that holds what neither the stock game nor a writer
// of this program would store: fails with RandomizerException "Game file
// '<path>' is damaged: " followed by what is wrong with it. Readers refuse
// such a file before they copy what its damaged parts point at, so that it
// fails at once and in memory of the order of the file.
[[noreturn]] void throw_damaged_game_file(const BinaryFile& file, const std::string& what);

}  // namespace kelmora
