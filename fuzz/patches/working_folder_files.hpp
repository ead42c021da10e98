#pragma once

// One file of the working folder that a patch of the executable pass loads,
// edits and saves there itself: the boot executable SLUS_987.65 and
// END.EXE (whose movie instructions the video patch clears), CLOSING.EXE
// (to which the credits patch adds an entry) or the image project file
// build.xml (from which the video patch drops the movie lines). The input
// is that file, written into a working folder of the scratch folder that
// holds the stock synthetic files for the others; the patch that reads it
// then runs.
//
// Oracle: an executable long enough for every word the patch writes is
// saved with those words set and its other bytes as they were; a shorter
// one fails and stays as it was. The project file always keeps its lines
// but those that name a movie file, each ending in one line break.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

int fuzz_working_folder_file(std::string_view file, const uint8_t* data, std::size_t size);

}  // namespace fuzz
