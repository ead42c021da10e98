#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kelmora::testing {

// Files of kept digests beside the tests: one line per output, its key (one
// or more words) and the FNV-1a-64 digest of its bytes in 16 lower-case
// hexadecimal digits, separated by a space; empty lines and lines that
// start with '#' are left out. A test compares what it builds with its line;
// a program writes the file again after a deliberate change of output.

// The digest in 16 lower-case hexadecimal digits.
std::string digest_hex(std::uint64_t digest);

// "<key> <digest_hex(digest)>".
std::string kept_digest_line(std::string_view key, std::uint64_t digest);

// The lines of a file of kept digests, key to digest text. Throws
// std::runtime_error when the file cannot be read.
std::map<std::string, std::string> read_kept_digests(const std::string& path);

}  // namespace kelmora::testing
