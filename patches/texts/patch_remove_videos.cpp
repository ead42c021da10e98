#include "patches/texts/patch_remove_videos.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "base/randomizer_exception.hpp"
#include "base/replace_file.hpp"
#include "gamefiles/binary_file.hpp"

namespace kelmora {

namespace {

// A run of instruction words, cleared to no-ops: `count` words from `first`.
struct WordRun {
    std::uint32_t first;
    std::uint32_t count;
};

// The words that play the movies, in the order they are cleared.
constexpr WordRun BOOT_MOVIE_WORDS[] = {{24028, 11}, {23184, 12}};
constexpr WordRun ENDING_MOVIE_WORDS[] = {{6924, 6}, {6852, 5}};

constexpr std::array<std::string_view, 4> MOVIE_FILES = {"VELDAN.MOV", "USA_OP.MOV", "TREL_OP.MOV",
                                                         "TREL_END.MOV"};

template <std::size_t N>
void clear_words(const std::string& path, const WordRun (&runs)[N]) {
    BinaryFile file(path);
    for (const WordRun& run : runs) {
        for (std::uint32_t i = 0; i < run.count; ++i) file.set_long(run.first + 4 * i, 0);
    }
    file.save(path);
}

bool names_a_movie(const std::string& line) {
    for (std::string_view movie : MOVIE_FILES) {
        if (line.find(movie) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

void PatchRemoveVideos::patch_executable(PsxExeFile&, ItemTable&, World&) {
    clear_words(folder_.path(BOOT_EXECUTABLE_FILE), BOOT_MOVIE_WORDS);
    clear_words(folder_.path(ENDING_EXECUTABLE_FILE), ENDING_MOVIE_WORDS);
    remove_movie_lines(folder_.path(IMAGE_PROJECT_FILE));
}

void remove_movie_lines(const std::string& project_path) {
    std::string kept;
    {
        std::ifstream in(project_path);
        if (!in) {
            throw RandomizerException("Cannot open build file for read '" + project_path + "': " +
                                      std::strerror(errno));
        }
        for (std::string line; std::getline(in, line);) {
            if (!names_a_movie(line)) kept += line + '\n';
        }
    }
    const FileWrite write = replace_file(project_path, kept);
    if (write.status == FileWrite::Status::NotOpened) {
        throw RandomizerException("Cannot open build file for write '" + project_path + "': " + write.error);
    }
    if (write.status == FileWrite::Status::NotWritten) {
        throw RandomizerException("Cannot write build file '" + project_path + "': " + write.error);
    }
}

}  // namespace kelmora
