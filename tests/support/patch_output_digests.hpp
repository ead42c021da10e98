#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmora::testing {

// What every row of the patch list writes alone, kept as digests in
// tests/patches/fixtures/patch_output_digests.txt: the row's patch, built
// from the settings of its case and given the fixture game data, runs its
// three passes alone over the full-size synthetic game files and a fixture
// world whose items a generation placed.

// One row of the patch list and the settings that build it. A row whose
// settings choose between tables or branches has a case for each.
struct PatchDigestCase {
    std::string_view patch;         // the class name of the row
    std::string_view variant;       // tells the cases of one row apart; "" when it has one
    std::string_view switches;      // over "--mode=classic", separated by spaces
    std::string_view gameSettings;  // a JSON object read over the settings, or ""

    // The patch, followed by "/" and the variant when there is one.
    std::string name() const;
};

// The cases, in the order of the patch list's rows.
std::span<const PatchDigestCase> patch_digest_cases();

// The digest of one output of a run, by the path of its file in the
// working folder, or NEW_GAME_FLAGS_OUTPUT.
struct FileDigest {
    std::string file;
    std::uint64_t digest = 0;
};

// The new-game flags of the item table, which the first pass hands to the
// new-game routine: their values as 32-bit little-endian words, in order.
inline constexpr std::string_view NEW_GAME_FLAGS_OUTPUT = "new-game-flags";

// Runs the case's patch alone and gives, for each output that it changed,
// the digest of its edits: the files that differ from the stock ones, in
// the order of the working folder's files, then build.xml, then the
// new-game flags. The edits are the positions and new values of the bytes
// that differ, then what the output gained or lost at its end, so that a
// change of the stock files that the patch does not touch leaves its
// digest alone. The main executable's edits are those of its stock layout,
// followed by its code area of new routines when there is one. Throws std::runtime_error when the settings do not build the row
// or the generation that places the items fails.
std::vector<FileDigest> patch_output_digests(const PatchDigestCase& patch_case);

// "<case name> <file>", the key of a line of the kept file.
std::string patch_digest_key(const PatchDigestCase& patch_case, std::string_view file);

// The kept file, below the tests' folder.
inline constexpr std::string_view PATCH_DIGESTS_FILE = "patches/fixtures/patch_output_digests.txt";

}  // namespace kelmora::testing
