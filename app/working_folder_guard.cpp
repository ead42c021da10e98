#include "app/working_folder_guard.hpp"

#include <filesystem>
#include <system_error>

#include "base/randomizer_exception.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace fs = std::filesystem;

namespace {

// The working folder's path without its final separator, so that a link
// there is seen (and removed) as the link itself, never as what it leads to.
fs::path folder_entry(const WorkingFolder& folder) {
    fs::path path(folder.root());
    return path.has_filename() ? path : path.parent_path();
}

}  // namespace

void check_working_folder(const WorkingFolder& folder) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder_entry(folder), error);
    if (fs::is_symlink(status)) {
        throw RandomizerException("The working folder " + quoted_path(folder.root()) +
                                  " is a symbolic link; the randomizer empties and removes that folder, so it must be "
                                  "a folder of its own: remove the link and run again");
    }
    if (fs::exists(status) && !fs::is_directory(status)) {
        throw RandomizerException("The working folder " + quoted_path(folder.root()) +
                                  " is not a folder; the randomizer extracts the game files into it: move it away and "
                                  "run again");
    }
}

void remove_working_folder(const WorkingFolder& folder) {
    check_working_folder(folder);
    fs::remove_all(folder_entry(folder));
}

}  // namespace kelmora
