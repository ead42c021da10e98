#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamefiles/byte_array.hpp"
#include "support/scratch_folder.hpp"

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
// The words of all the bytes.
std::vector<std::string> hex_words(const ByteArray& bytes);

// Tests that need the GNU tools: skipped when they are not installed. They
// assemble in a scratch folder of their own.
class GnuMipsTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The bytes of the .text section of the source, assembled for the
    // R3000, little-endian, with .set noreorder, noat and nomacro, so that
    // every line is the one word it names. Throws std::runtime_error with
    // the tool's output when a tool fails.
    ByteArray assemble(const std::string& source);

    std::optional<GnuMipsTools> tools_;
    ScratchFolder folder_;
};

}  // namespace kelmora::testing
