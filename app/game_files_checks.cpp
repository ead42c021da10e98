/*
 * Checks the paths a run will use before anything is written, and empties the working folder.
 * check_working_folder refuses a link or a non-folder there, and remove_working_folder removes the
 * folder after that check. The two path checks reject outputs that would lie inside the working
 * folder, replace an input, or go into a missing folder. Each refusal is a RandomizerException
 * naming the path and the option to change. Inside tests resolve links and dots, and same-file
 * tests use file system identity, so different spellings of one file are caught.
 */
#include "app/game_files_checks.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/output_paths.hpp"
#include "base/randomizer_exception.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace fs = std::filesystem;

namespace {

// The working folder's path without its final separator, so that a link
// there is seen (and removed) as the link itself, never as what it leads to.
fs::path folder_entry(const WorkingFolder& folder) {
    fs::path path(folder.root());
    // root() ends in a separator, so its filename is empty: "tmp/work/" becomes "tmp/work".
    return path.has_filename() ? path : path.parent_path();
}

// The path made absolute, with links and dots resolved as far as it exists,
// and without a final separator.
fs::path resolved(const std::string& path) {
    // weakly_canonical resolves the part that exists and leaves the rest as written, so an output
    // not yet created still compares. Dropping a trailing separator makes "a/b/" equal "a/b".
    fs::path result = fs::weakly_canonical(fs::absolute(path));
    if (!result.has_filename() && result.has_parent_path()) result = result.parent_path();
    return result;
}

// Whether the path is the folder or lies below it.
bool lies_inside(const std::string& folder, const std::string& path) {
    const fs::path outer = resolved(folder);
    const fs::path inner = resolved(path);
    // Paths are compared by whole elements, not characters: "/a/b" lies inside "/a", but "/ab"
    // does not.
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// Whether both paths name one existing file, by any path (links, dots,
// hard links).
bool same_file(const std::string& first, const std::string& second) {
    std::error_code error;
    // An error, such as either file not existing, counts as different, and an empty path never
    // matches.
    return !first.empty() && !second.empty() && fs::equivalent(first, second, error) && !error;
}

// The folder a file is written into ("." for a bare name).
fs::path folder_of(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    // A bare name such as "out.bin" has an empty parent, so "." is checked instead.
    return folder.empty() ? fs::path(".") : folder;
}

void require_folder_of(const std::string& path, const std::string& what, const std::string& option) {
    const fs::path folder = folder_of(path);
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    // status follows links, so a link to a folder passes.
    if (fs::is_directory(status)) return;
    const std::string problem = fs::exists(status) ? " is not a folder" : " does not exist";
    throw RandomizerException("The folder " + quoted_path(folder.string()) + " of the " + what + problem +
                              ": create it or name another place with --" + option);
}

void refuse_same_file(const std::string& path, const std::string& what, const std::string& given,
                      const std::string& given_what, const std::string& option) {
    // Only a path that already exists can match, so a fresh output path passes.
    if (!same_file(path, given)) return;
    throw RandomizerException("The " + what + " " + quoted_path(path) + " is the " + given_what +
                              ", which it would replace: name another with --" + option);
}

void refuse_inside(const WorkingFolder& folder, const std::string& path, const std::string& what,
                   const std::string& fate) {
    if (!lies_inside(folder.root(), path)) return;
    throw RandomizerException("The " + what + " may not lie inside the working folder " + quoted_path(folder.root()) +
                              ", which the randomizer " + fate);
}

}  // namespace

void check_working_folder(const WorkingFolder& folder) {
    std::error_code error;
    // symlink_status does not follow the link, so a link at the working folder is itself refused,
    // and the folder it leads to is never emptied.
    const fs::file_status status = fs::symlink_status(folder_entry(folder), error);
    if (fs::is_symlink(status)) {
        throw RandomizerException("The working folder " + quoted_path(folder.root()) +
                                  " is a symbolic link; the randomizer empties and removes that folder, so it must be "
                                  "a folder of its own: remove the link and run again");
    }
    // A missing working folder passes.
    if (fs::exists(status) && !fs::is_directory(status)) {
        throw RandomizerException("The working folder " + quoted_path(folder.root()) +
                                  " is not a folder; the randomizer extracts the game files into it: move it away and "
                                  "run again");
    }
}

void remove_working_folder(const WorkingFolder& folder) {
    check_working_folder(folder);
    // remove_all on a missing path removes nothing and does not throw.
    fs::remove_all(folder_entry(folder));
}

void check_disc_image_paths(const WorkingFolder& folder, const std::string& input_path,
                            const std::string& output_image_path, const std::string& log_path) {
    refuse_inside(folder, input_path, "input image", "empties");
    refuse_inside(folder, output_image_path, "output image", "removes");
    refuse_inside(folder, log_path, "log", "removes");
    // The image and its cue sheet are both written later, so each must differ from the input
    // image. Both refusals name the option that sets the output image.
    refuse_same_file(output_image_path, "output image", input_path, "input image", "outputrom");
    refuse_same_file(cue_sheet_path(output_image_path), "cue sheet", input_path, "input image", "outputrom");
    refuse_same_file(log_path, "log", input_path, "input image", "outputlog");
    require_folder_of(output_image_path, "output image", "outputrom");
    require_folder_of(log_path, "log", "outputlog");
}

void check_patched_files_paths(const std::string& datas_path, const std::string& exe_path,
                               const std::string& patched_folder, const std::string& log_path) {
    // The patched files are written under these two fixed names in the patched folder, and neither
    // may be a file given with --datas or --exe.
    for (const char* saved : {"DATAS.BIN", "KELM_CD.EXE"}) {
        const std::string path = (fs::path(patched_folder) / saved).string();
        refuse_same_file(path, "patched file", datas_path, "file given with --datas", "patched-dir");
        refuse_same_file(path, "patched file", exe_path, "file given with --exe", "patched-dir");
    }
    refuse_same_file(log_path, "log", datas_path, "file given with --datas", "outputlog");
    refuse_same_file(log_path, "log", exe_path, "file given with --exe", "outputlog");
    require_folder_of(log_path, "log", "outputlog");
}

}  // namespace kelmora
