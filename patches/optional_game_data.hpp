#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// Game data that a build may hold: files of the game data folder that the
// build compiles in (the CMake variable KELMORA_GAME_DATA_DIR, by default
// patches/data, whose README lists them), looked up by file name. The
// shipped folder holds none of them, so the lookups give nothing there, and
// whatever needs one stops with an error saying that the build lacks it
// (missing_game_data_message).

inline constexpr std::string_view ORIGINAL_BALANCE_DATA_FILE = "original_balance.bin";
inline constexpr std::string_view DIALOGUE_ROUTINE_DIGEST_DATA_FILE = "dialogue_routine_digest.txt";
inline constexpr std::string_view CHOICE_HANDLER_DIGEST_DATA_FILE = "choice_handler_digest.txt";
inline constexpr std::string_view CHOICE_ROUTINE_DIGEST_DATA_FILE = "choice_routine_digest.txt";

// The bytes of a file of the game data.
std::optional<ByteArray> stored_game_data(std::string_view file);

// A 64-bit digest kept in a file of the game data as 16 hexadecimal digits.
// Throws RandomizerException when the file holds anything else.
std::optional<uint64_t> stored_game_data_digest(std::string_view file);

// A digest written as 16 hexadecimal digits, white space around them
// allowed; nothing when the text is anything else.
std::optional<uint64_t> parse_digest_text(std::string_view text);

// "This build lacks the <what> (<file> of its game data folder), which
// <needed_by> needs".
std::string missing_game_data_message(std::string_view what, std::string_view file, std::string_view needed_by);

// A piece of game data that a patch needs and this build lacks: what it is,
// where a build would hold it and the setting that does without it.
struct MissingGameData {
    std::string what;
    std::string where;
    std::string avoidedBy;

    bool operator==(const MissingGameData&) const = default;
};

// A piece kept as a file of the game data folder.
MissingGameData missing_game_data_file(std::string_view what, std::string_view file, std::string_view avoided_by);

// "This build lacks game data that these settings need: the <what> (<where>;
// <avoided by>), the ..." for every piece, in order.
std::string missing_game_data_report(const std::vector<MissingGameData>& missing);

// The stored image of the game's original balance file.
inline std::optional<ByteArray> stored_original_balance() { return stored_game_data(ORIGINAL_BALANCE_DATA_FILE); }

// The FNV-1a-64 digest of the stock dialogue routine.
inline std::optional<uint64_t> stored_dialogue_routine_digest() {
    return stored_game_data_digest(DIALOGUE_ROUTINE_DIGEST_DATA_FILE);
}

// The FNV-1a-64 digests of the stock choice handler and of the stock choice
// routine, which the dream dungeon's hook checks.
inline std::optional<uint64_t> stored_choice_handler_digest() {
    return stored_game_data_digest(CHOICE_HANDLER_DIGEST_DATA_FILE);
}
inline std::optional<uint64_t> stored_choice_routine_digest() {
    return stored_game_data_digest(CHOICE_ROUTINE_DIGEST_DATA_FILE);
}

}  // namespace kelmora
