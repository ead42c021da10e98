#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmora::testing {

// What every row of the patch list writes when it runs alone, kept as
// digests in tests/patches/fixtures/patch_output_digests.txt: the row's
// patch, built from the settings of its case and given the fixture game
// data, runs its three passes alone over the full-size synthetic game files
// and a fixture world whose items a generation placed.

// One row of the patch list and the settings that build it.
struct PatchDigestCase {
    std::string_view patch;         // the class name of the row
    std::string_view switches;      // over "--mode=classic", separated by spaces
    std::string_view gameSettings;  // a JSON object read over the settings, or ""
};

// One case per row of the patch list, in the list's order.
std::span<const PatchDigestCase> patch_digest_cases();

// The digest of a game file as the run leaves it, by its path in the
// working folder.
struct FileDigest {
    std::string file;
    std::uint64_t digest = 0;
};

// Runs the case's patch alone and gives the digests of the files that it
// changed: those that differ from the stock files (the main executable as
// saved, from the stock one saved without patches), in the order of the
// working folder's files, then build.xml. Throws std::runtime_error when
// the settings do not build the row or the generation that places the
// items fails.
std::vector<FileDigest> patch_output_digests(const PatchDigestCase& patch_case);

// "<patch> <file>", the key of a line of the kept file.
std::string patch_digest_key(std::string_view patch, std::string_view file);

// The kept file, below the tests' folder.
inline constexpr std::string_view PATCH_DIGESTS_FILE = "patches/fixtures/patch_output_digests.txt";

}  // namespace kelmora::testing
