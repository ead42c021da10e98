#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamefiles/byte_array.hpp"

namespace kelmora::testing {

// The GNU assembler and binary tools for little-endian MIPS, which tests
// use to check assembled code.
struct GnuMipsTools {
    std::string as, objcopy, objdump;
    std::vector<std::string> endian;  // extra options for little-endian output
};

// The tools, when installed (mipsel-linux-gnu-* or mips-linux-gnu-*).
std::optional<GnuMipsTools> find_gnu_mips_tools();

// Runs a program with the arguments, without a shell, its standard output
// and error going to the file `output`. Returns its exit code, or -1.
int run_program(const std::string& program, const std::vector<std::string>& arguments, const std::string& output);

// Assembles the source for the R3000 (the caller sets noreorder and the
// like) in `folder` (a path ending in '/') and gives the bytes of its text
// section in `text`. Returns "" or what the failing tool printed.
std::string gnu_assemble(const GnuMipsTools& tools, const std::string& source, const std::string& folder,
                         ByteArray& text);

// The words of bytes [start, end) in hexadecimal, for readable failures.
std::vector<std::string> hex_words(const ByteArray& bytes, std::uint32_t start, std::uint32_t end);

}  // namespace kelmora::testing
