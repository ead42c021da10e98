#pragma once

#include <string>

#include "patches/working_folder.hpp"

namespace kelmora {

// The checks that a generation makes before it extracts or loads any game
// file, so that a run that cannot finish stops before the long work and
// nothing of the user's is replaced or deleted. Each throws
// RandomizerException naming the path and what to do.

// The working folder is emptied before the extraction and removed after the
// build: a path there that is a symbolic link (to a folder or a file) or
// anything but a folder is refused. Nothing there is fine.
void check_working_folder(const WorkingFolder& folder);

// Removes the working folder with everything in it, after the same check;
// never follows a link in its place.
void remove_working_folder(const WorkingFolder& folder);

// The paths of the disc image road: neither image may lie inside the
// working folder, nor the log; the output image, its cue sheet and the log
// may not be the input image (the same file by any path); the folders of the
// output image (and so of its cue sheet) and of the log must exist.
void check_disc_image_paths(const WorkingFolder& folder, const std::string& input_path,
                            const std::string& output_image_path, const std::string& log_path);

// The paths of the patched-files road: DATAS.BIN and KELM_CD.EXE of the
// patched-files folder and the log may not be the files given with "datas"
// or "exe", and the folder of the log must exist.
void check_patched_files_paths(const std::string& datas_path, const std::string& exe_path,
                               const std::string& patched_folder, const std::string& log_path);

}  // namespace kelmora
