/*
 * Stops the movies from playing. It zeroes the listed instruction words in the boot and ending
 * executables of the working folder, then rewrites the image project file without the lines that
 * name a movie file. Each executable is loaded, patched and saved on its own, so a failure on the
 * second leaves the first already saved.
 */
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
#include "patches/texts/movie_tables.hpp"

namespace kelmora {

namespace {

template <std::size_t N>
void clear_words(const std::string& path, const std::array<WordRun, N>& runs) {
    BinaryFile file(path);
    for (const WordRun& run : runs) {
        // Words are four bytes apart, so the run {24028, 11} zeroes offsets 24028 through 24068.
        for (std::uint32_t i = 0; i < run.count; ++i) file.set_long(run.first + 4 * i, 0);
    }
    file.save(path);
}

bool names_a_movie(const std::string& line) {
    for (std::string_view movie : MOVIE_FILES) {
        // A substring match: a line that holds a movie file name anywhere is dropped whole.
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
    // The kept lines are gathered while the input is open, and the file is replaced only after the
    // stream closes at the end of the block.
    std::string kept;
    {
        std::ifstream in(project_path);
        if (!in) {
            throw RandomizerException("Cannot open build file for read '" + project_path + "': " +
                                      std::strerror(errno));
        }
        for (std::string line; std::getline(in, line);) {
            // getline strips the newline, so each kept line gets one back, and a last line that
            // had none gains one.
            if (!names_a_movie(line)) kept += line + '\n';
        }
    }
    // Only the NotOpened and NotWritten statuses throw; any other status returns normally.
    const FileWrite write = replace_file(project_path, kept);
    if (write.status == FileWrite::Status::NotOpened) {
        throw RandomizerException("Cannot open build file for write '" + project_path + "': " + write.error);
    }
    if (write.status == FileWrite::Status::NotWritten) {
        throw RandomizerException("Cannot write build file '" + project_path + "': " + write.error);
    }
}

}  // namespace kelmora
