#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// Game data that a build may hold: files of the game data folder that the
// build compiles in (the CMake variable KELMORA_GAME_DATA_DIR, by default
// patches/data, whose README lists them). The shipped folder holds none of
// them, so these give nothing there, and whatever needs one stops with an
// error saying that the build lacks it.

inline constexpr std::string_view ORIGINAL_BALANCE_DATA_FILE = "original_balance.bin";
inline constexpr std::string_view DIALOGUE_ROUTINE_DIGEST_DATA_FILE = "dialogue_routine_digest.txt";
inline constexpr std::string_view CHOICE_HANDLER_DIGEST_DATA_FILE = "choice_handler_digest.txt";
inline constexpr std::string_view CHOICE_ROUTINE_DIGEST_DATA_FILE = "choice_routine_digest.txt";

// The stored image of the game's original balance file.
std::optional<ByteArray> stored_original_balance();

// The FNV-1a-64 digest of the stock dialogue routine. Throws
// RandomizerException when the file does not hold 16 hexadecimal digits.
std::optional<uint64_t> stored_dialogue_routine_digest();

// The FNV-1a-64 digests of the stock choice handler and of the stock
// choice routine that the dream dungeon's hook checks. Throw
// RandomizerException when the file does not hold 16 hexadecimal digits.
std::optional<uint64_t> stored_choice_handler_digest();
std::optional<uint64_t> stored_choice_routine_digest();

// A digest written as 16 hexadecimal digits, white space around them
// allowed; nothing when the text is anything else.
std::optional<uint64_t> parse_digest_text(std::string_view text);

}  // namespace kelmora
