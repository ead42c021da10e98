#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kelmora {

// The folder of the extracted disc in which the game files are edited.
inline constexpr std::string_view DEFAULT_WORKING_FOLDER = "./tmp_dump/";

// The game files, by their path inside the working folder.
inline constexpr std::string_view DATA_ARCHIVE_FILE = "DATA/DATAS.BIN";
inline constexpr std::string_view MAIN_EXECUTABLE_FILE = "KELM_CD.EXE";
inline constexpr std::string_view BOOT_EXECUTABLE_FILE = "SLUS_987.65";
inline constexpr std::string_view ENDING_EXECUTABLE_FILE = "END.EXE";
inline constexpr std::string_view CREDITS_EXECUTABLE_FILE = "CLOSING.EXE";
inline constexpr std::string_view GLOBAL_STRINGS_FILE = "DATA/ETC_USA.R";
inline constexpr std::string_view BALANCE_FILE = "DATA/BALANCE.BIN";
// The image project file that the extraction tool writes and the build
// tool reads.
inline constexpr std::string_view IMAGE_PROJECT_FILE = "build.xml";
// The copy of DATA/BALANCE.BIN as it was extracted, kept beside it.
inline constexpr std::string_view UNTOUCHED_BALANCE_FILE = "DATA/BALANCE.BIN.untouched";

// The files that the patches load and save in the working folder
// themselves, also when the data archive and the main executable come from
// elsewhere.
inline constexpr std::array<std::string_view, 7> FILES_EDITED_IN_WORKING_FOLDER{
    BOOT_EXECUTABLE_FILE, ENDING_EXECUTABLE_FILE, CREDITS_EXECUTABLE_FILE, GLOBAL_STRINGS_FILE,
    BALANCE_FILE,         UNTOUCHED_BALANCE_FILE, IMAGE_PROJECT_FILE};

// Where the working folder lies. Paths inside it are its root text followed
// by the file's path, so that messages show them as "./tmp_dump/END.EXE".
class WorkingFolder {
public:
    // A root without a final '/' gets one.
    explicit WorkingFolder(std::string root = std::string(DEFAULT_WORKING_FOLDER));

    // The root, ending in '/'.
    const std::string& root() const { return root_; }
    // The path of a file inside the folder.
    std::string path(std::string_view file) const { return root_ + std::string(file); }

private:
    std::string root_;
};

}  // namespace kelmora
