#pragma once

#include "patches/working_folder.hpp"

namespace kelmora {

// The disc image road empties the working folder before the extraction and
// removes it after the build; what stands in its place must be a folder of
// its own, never a link to the user's files.

// A path there that is a symbolic link (to a folder or a file) or anything
// but a folder is refused with RandomizerException naming it and what to
// do. Nothing there is fine.
void check_working_folder(const WorkingFolder& folder);

// Removes the working folder with everything in it, after the same check;
// never follows a link in its place.
void remove_working_folder(const WorkingFolder& folder);

}  // namespace kelmora
