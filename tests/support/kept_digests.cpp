/*
 * Writes and reads files of kept digests: each line is a key, a space, then the digest as 16 hex
 * digits, and reading splits each line at its last space.
 */
#include "support/kept_digests.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace kelmora::testing {

std::string digest_hex(std::uint64_t digest) {
    char hex[17];
    // The buffer holds the 16 digits plus the NUL that snprintf writes.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return hex;
}

std::string kept_digest_line(std::string_view key, std::uint64_t digest) {
    return std::string(key) + " " + digest_hex(digest);
}

std::map<std::string, std::string> read_kept_digests(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::map<std::string, std::string> digests;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.starts_with("#")) continue;
        const std::size_t last_space = line.rfind(' ');
        if (last_space == std::string::npos) continue;
        // A line "a b 00ff" gives the key "a b" and the digest "00ff"; when a key repeats, emplace
        // keeps the first line.
        digests.emplace(line.substr(0, last_space), line.substr(last_space + 1));
    }
    return digests;
}

}  // namespace kelmora::testing
