#pragma once

// Input files: the game files that the interpreter loads and the events file
// of wavebake, read whole, and wavebake's sound-RAM image. A failure is
// reported in the runtime's error-report form: the path, a colon, the reason
// and a line break.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sound {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputStream = std::unique_ptr<std::FILE, FileCloser>;

// The reason given for a file whose contents need more memory than there is.
inline constexpr char TOO_LARGE_FOR_MEMORY[] = "too large to hold in memory";

// The reason given for a device named as an input file.
inline constexpr char NOT_A_REGULAR_FILE[] = "not a regular file";

// "<path>: <reason>\n".
std::string input_failure(const std::string& path, const std::string& reason);

// How opening or reading an input file went.
struct InputResult {
    bool opened = false;  // whether the file could be opened at all
    std::string failure;  // the report of the failure; empty when there was none
};

// An input file opened for reading from its start, with its length.
struct OpenedInput {
    InputStream stream;  // null after a failure
    uint64_t length = 0;
    InputResult result;
};

// Opens the file and measures its length. Only a regular file can be read
// whole: a folder fails as "Is a directory", a pipe as "Illegal seek" (the
// system's texts for them) and a device as "not a regular file", as a file
// that cannot be opened does. A pipe that no program writes is refused at
// once rather than waited for.
OpenedInput open_input(const std::string& path);

// Reads the whole file into bytes. Besides the failures of open_input, a
// file longer than memory_limit bytes, or whose bytes cannot be allocated,
// fails as "too large to hold in memory", and one that reads short with the
// system's text for the read error or "ended before its measured length";
// bytes then hold what was read.
InputResult read_whole_file(const std::string& path, uint64_t memory_limit, std::vector<uint8_t>& bytes);

// The bytes of the physical memory: an input that needs more cannot be held.
uint64_t physical_memory_bytes();

}  // namespace sound
