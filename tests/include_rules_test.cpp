// The include rules of the source tree: each folder includes only the
// folders it builds on, a family of patches never includes another family,
// and no two files include each other in a loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The parent of the test data folder, normalized so that the relative paths built from it are
// clean keys.
const fs::path SOURCE_ROOT = fs::weakly_canonical(fs::path(KELMORA_TEST_DATA_DIR) / "..");

// The randomizer's folders, each with the folders it may include.
const std::map<std::string, std::set<std::string>> MAY_INCLUDE{
    {"base", {"base"}},
    {"gamefiles", {"base", "gamefiles"}},
    {"tables", {"base", "tables"}},
    {"world", {"base", "world"}},
    {"patches", {"base", "gamefiles", "tables", "world", "patches"}},
    {"app", {"base", "gamefiles", "tables", "world", "patches", "app"}},
};

// Every source file below the folders, by its path from the source root.
using IncludeMap = std::map<std::string, std::vector<std::string>>;

// The path of the line's quoted include, or "".
std::string quoted_include(const std::string& line) {
    // Blanks may come before '#' and between '#' and include. For example, "  #  include
    // \"base/x.hpp\"" gives base/x.hpp. Angle-bracket includes and unclosed quotes give "".
    constexpr std::string_view BLANKS = " \t";
    const std::size_t hash = line.find_first_not_of(BLANKS);
    if (hash == std::string::npos || line[hash] != '#') return "";
    const std::size_t word = line.find_first_not_of(BLANKS, hash + 1);
    if (word == std::string::npos || line.compare(word, 7, "include") != 0) return "";
    const std::size_t open = line.find_first_not_of(BLANKS, word + 7);
    if (open == std::string::npos || line[open] != '"') return "";
    const std::size_t close = line.find('"', open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// Each .cpp, .hpp or .h file gets an entry, even one with no quoted includes. This matters because
// the loop check calls at() on every file it reaches.
IncludeMap quoted_includes(const std::vector<std::string>& folders) {
    IncludeMap includes;
    for (const std::string& folder : folders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SOURCE_ROOT / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp" && extension != ".h")) continue;
            // The key is the path relative to the root with forward slashes, for example
            // gamefiles/textbox.hpp.
            std::vector<std::string>& list = includes[entry.path().lexically_relative(SOURCE_ROOT).generic_string()];
            std::ifstream file(entry.path());
            for (std::string line; std::getline(file, line);) {
                std::string include = quoted_include(line);
                if (!include.empty()) list.push_back(std::move(include));
            }
        }
    }
    return includes;
}

// The text before the first '/', or the whole path when it has none.
std::string first_part(const std::string& path) { return path.substr(0, path.find('/')); }

// The family of a file of patches/ ("" for the framework at its top).
std::string patch_family(const std::string& path) {
    // For example, patches/items/x.cpp gives items and patches/patch.hpp gives "". The path must
    // start with patches/.
    const std::string rest = path.substr(std::string("patches/").size());
    const std::size_t slash = rest.find('/');
    return slash == std::string::npos ? "" : rest.substr(0, slash);
}

TEST(IncludeRules, EachFolderIncludesOnlyWhatItBuildsOn) {
    std::vector<std::string> folders;
    for (const auto& [folder, allowed] : MAY_INCLUDE) folders.push_back(folder);
    // sound is scanned but has no entry of its own, so its files may include no randomizer folder
    // at all.
    folders.push_back("sound");
    for (const auto& [file, includes] : quoted_includes(folders)) {
        const std::string folder = first_part(file);
        for (const std::string& include : includes) {
            const std::string target = first_part(include);
            if (folder == "sound") {
                EXPECT_FALSE(MAY_INCLUDE.contains(target)) << file << " includes " << include;
            } else if (MAY_INCLUDE.contains(target) || include.find('/') != std::string::npos) {
                EXPECT_TRUE(MAY_INCLUDE.at(folder).contains(target)) << file << " includes " << include;
            }
        }
    }
}

TEST(IncludeRules, NoPatchFamilyIncludesAnother) {
    for (const auto& [file, includes] : quoted_includes({"patches"})) {
        const std::string family = patch_family(file);
        // Framework files at the top of patches/ may include any family.
        if (family.empty()) continue;
        for (const std::string& include : includes) {
            if (first_part(include) != "patches") continue;
            const std::string included_family = patch_family(include);
            // A family may include the framework or its own files, but no other family.
            EXPECT_TRUE(included_family.empty() || included_family == family) << file << " includes " << include;
        }
    }
}

TEST(IncludeRules, NoFilesIncludeEachOtherInALoop) {
    const IncludeMap includes =
        quoted_includes({"base", "gamefiles", "tables", "world", "patches", "app", "tests", "bench", "fuzz"});
    // Includes are written from the source root, or from tests/ for the
    // shared test support.
    auto resolve = [&](const std::string& include) -> std::string {
        if (includes.contains(include)) return include;
        if (includes.contains("tests/" + include)) return "tests/" + include;
        return "";
    };
    // Depth-first search. A file absent from the map reads as 0, meaning not yet visited.
    std::map<std::string, int> state;  // 1 on the current path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& file) {
        state[file] = 1;
        path.push_back(file);
        for (const std::string& include : includes.at(file)) {
            const std::string next = resolve(include);
            if (next.empty()) continue;
            if (state[next] == 1) {
                std::string loop;
                // If the path is a, b, c and c includes a, the message reads a -> b -> c -> a.
                for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at) loop += *at + " -> ";
                ADD_FAILURE() << "include loop: " << loop << next;
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        // The file is marked done only after all its includes. A file reached again by another
        // route is then neither walked twice nor reported as a loop.
        path.pop_back();
        state[file] = 2;
    };
    // Starting from every unvisited file covers files that nothing else includes.
    for (const auto& [file, list] : includes) {
        if (state[file] == 0) visit(file);
    }
}

}  // namespace
