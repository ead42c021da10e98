#pragma once

// tunerun: boots the game's sound driver from the game's executable and
// sound archive, starts one piece of music or one sound effect, runs the
// driver tick by tick and renders the sound chip after each tick into raw
// audio, with a per-tick trace and, when asked, a log of every write to the
// chip's registers.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace sound {

// Runs the tool on the arguments after the program name and returns its exit
// status: 0, 1 for a usage, file or output failure, or the code of a driver
// fault (3, 4 or 7). volume_setting is the value of TUNERUN_VOL, or null
// when it is not set. A game file larger than memory_limit bytes is refused.
// An output that is one of the game files or another output (the same file
// by any path) is refused before any output is opened. Messages go to
// errors; every failure with status 1 is one line, the usage or the file's
// path and the reason. Files written before a failure keep what was written.
int run_tunerun(const std::vector<std::string>& arguments, const char* volume_setting, uint64_t memory_limit,
                std::ostream& errors);

}  // namespace sound
