#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelmora {

// A run of instruction words, cleared to no-ops: `count` words from the file
// offset `first`.
struct WordRun {
    std::uint32_t first;
    std::uint32_t count;
};

// The words of SLUS_987.65 and END.EXE that play the movies, in the order
// they are cleared.
inline constexpr std::array<WordRun, 2> BOOT_MOVIE_WORDS{{{24028, 11}, {23184, 12}}};
inline constexpr std::array<WordRun, 2> ENDING_MOVIE_WORDS{{{6924, 6}, {6852, 5}}};

// The movie files that the image project file names.
inline constexpr std::array<std::string_view, 4> MOVIE_FILES{"VELDAN.MOV", "USA_OP.MOV", "TREL_OP.MOV",
                                                             "TREL_END.MOV"};

}  // namespace kelmora
