#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "patches/patch_list.hpp"
#include "support/every_option_settings.hpp"
#include "support/kept_digests.hpp"
#include "support/patch_output_digests.hpp"

namespace kelmora {
namespace {

using testing::PatchDigestCase;

// tests/patches/fixtures/patch_output_digests.txt holds, per row of the
// patch list, the digest of every file that the row's patch changes when it
// runs alone on the synthetic game files. A moved offset, a changed byte or
// a reordered table row changes a digest. After a deliberate change of
// output, write the file again with the program kelmora_patch_digests.
std::map<std::string, std::string> kept_digests() {
    return testing::read_kept_digests(KELMORA_TEST_DATA_DIR "/" + std::string(testing::PATCH_DIGESTS_FILE));
}

// What differs between the files that the case's patch changes and its
// kept lines, one message each, naming the patch and the file.
std::vector<std::string> differences(const PatchDigestCase& patch_case,
                                     const std::map<std::string, std::string>& kept) {
    const std::string patch = patch_case.name();
    std::map<std::string, std::string> kept_of_patch;
    for (const auto& [key, digest] : kept) {
        if (key.starts_with(patch + " ")) kept_of_patch.emplace(key.substr(patch.size() + 1), digest);
    }
    std::vector<std::string> messages;
    const std::vector<testing::FileDigest> written = testing::patch_output_digests(patch_case);
    if (written.empty()) messages.push_back(patch + " changes no file");
    for (const testing::FileDigest& file : written) {
        const std::string digest = testing::digest_hex(file.digest);
        const auto found = kept_of_patch.find(file.file);
        if (found == kept_of_patch.end()) {
            messages.push_back(patch + " changes " + file.file + ", which has no kept digest (" + digest + ")");
            continue;
        }
        if (digest != found->second) {
            messages.push_back(patch + " writes other bytes into " + file.file + ": digest " + digest + ", kept " +
                               found->second);
        }
        kept_of_patch.erase(found);
    }
    for (const auto& [file, digest] : kept_of_patch) messages.push_back(patch + " no longer changes " + file);
    return messages;
}

// Every row's patch, run alone, writes the bytes whose digests are kept.
TEST(PatchOutputDigests, EveryRowWritesTheKeptBytes) {
    const std::map<std::string, std::string> kept = kept_digests();
    for (const PatchDigestCase& patch_case : testing::patch_digest_cases()) {
        for (const std::string& message : differences(patch_case, kept)) ADD_FAILURE() << message;
    }
}

// The cases name every row of the patch list, in its order, and the kept
// file holds lines only for the cases.
TEST(PatchOutputDigestCases, CoverEveryRowOfThePatchList) {
    std::vector<std::string_view> patches;
    std::set<std::string> names;
    for (const PatchDigestCase& patch_case : testing::patch_digest_cases()) {
        if (patches.empty() || patches.back() != patch_case.patch) patches.push_back(patch_case.patch);
        EXPECT_TRUE(names.insert(patch_case.name()).second) << "two cases " << patch_case.name();
    }
    std::vector<std::string_view> rows;
    for (const PatchListEntry& entry : build_patch_list(testing::every_option_on(), WorkingFolder())) {
        rows.push_back(entry.name);
    }
    EXPECT_EQ(patches, rows);

    for (const auto& [key, digest] : kept_digests()) {
        EXPECT_TRUE(names.contains(key.substr(0, key.find(' ')))) << "kept line for no case: " << key;
    }
}

}  // namespace
}  // namespace kelmora
