#pragma once

// wavebake: renders raw audio from the emulated sound chip alone. Sound RAM
// is filled from an image file, the timed register writes of an events file
// (the register-write log of tunerun) are replayed, and the given number of
// frames is written as raw audio. No driver runs.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace sound {

inline constexpr char WAVEBAKE_USAGE[] = "usage: wavebake ram.bin events.bin samples out.raw\n";
inline constexpr char WAVEBAKE_RESUME_UNSUPPORTED[] = "wavebake: voice-state resume is not supported\n";

// Runs the tool on the arguments after the program name and returns its exit
// status: 0, 1 for a file failure, 2 for a wrong argument count. An events
// file whose records need more than memory_limit bytes is refused, and so is
// an output that is one of the input files (the same file by any path),
// before it is opened. Messages go to errors.
int run_wavebake(const std::vector<std::string>& arguments, uint64_t memory_limit, std::ostream& errors);

}  // namespace sound
