#pragma once

#include <string>
#include <utility>

#include "patches/game_patch.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

// Takes the movies out of the game: clears the instructions of the boot
// executable SLUS_987.65 and of END.EXE that play them, and drops the four
// movie files from the image project file build.xml, all in the working
// folder. The main executable it is given stays untouched.
class PatchRemoveVideos : public GamePatch {
public:
    explicit PatchRemoveVideos(WorkingFolder folder) : folder_(std::move(folder)) {}

    // Each file is loaded, edited and saved in turn, so the files before a
    // failure stay edited. Fails with the errors of BinaryFile and
    // ByteArray, or RandomizerException "Cannot open build file for read",
    // "Cannot open build file for write" or "Cannot write build file ...".
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;

private:
    WorkingFolder folder_;
};

// Rewrites the image project file without the lines that name one of the
// movie files (case-sensitive, anywhere in the line); every kept line ends
// with "\n". The file is replaced whole (replace_file). One that cannot be
// opened throws RandomizerException "Cannot open build file for read" (or
// "for write"), one that cannot be written "Cannot write build file", each
// followed by " '<path>': " and the system's text.
void remove_movie_lines(const std::string& project_path);

}  // namespace kelmora
