#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamefiles/byte_array.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora::testing {

// The GNU assembler and binary tools for MIPS (binutils-mipsel-linux-gnu),
// against which the tests check the code that we assemble.
struct GnuMipsTools {
    std::string as, objcopy, objdump;
};

// The tools on the PATH, those for little-endian MIPS first; none when
// missing. Every call asks them for little-endian code.
std::optional<GnuMipsTools> find_gnu_mips_tools();

// Runs a program with the arguments, without a shell, its standard output
// and error going to the file `output`. Returns its exit code, or -1.
int run_program(const std::string& program, const std::vector<std::string>& arguments, const std::string& output);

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

    // Expects our code to be word for word what GNU as makes of the source
    // (its section padded with zeros to its alignment).
    void expect_same_words(const ByteArray& ours, const std::string& gnu_source);

    std::optional<GnuMipsTools> tools_;
    ScratchFolder folder_;
};

}  // namespace kelmora::testing
