#include "base/path_identity.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// A folder with a file, a link to it, a hard link, a link to a file that
// does not exist yet, a link to a folder and a subfolder.
struct Paths {
    ScratchFolder scratch;

    Paths() {
        fs::create_directories(scratch.file("sub/deep"));
        std::ofstream(scratch.file("file.bin")) << "x";
        std::ofstream(scratch.file("other.bin")) << "x";
        fs::create_symlink("file.bin", scratch.file("link.bin"));
        fs::create_hard_link(scratch.file("file.bin"), scratch.file("hard.bin"));
        fs::create_symlink("new.bin", scratch.file("dangling.json"));
        fs::create_symlink("sub/deep", scratch.file("deeplink"));
    }
    std::string at(const std::string& name) const { return scratch.file(name); }
};

TEST(PathIdentity, SameFileByAnyPath) {
    const Paths paths;
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const std::vector<Case> cases{
        {"file.bin", "file.bin", true},
        {"file.bin", "sub/../file.bin", true},
        {"file.bin", "./sub/deep/../.././file.bin", true},
        {"file.bin", "link.bin", true},
        {"file.bin", "hard.bin", true},
        {"link.bin", "hard.bin", true},
        // Neither exists: one place is one file once written.
        {"new.bin", "dangling.json", true},
        {"new.bin", "sub/../new.bin", true},
        // ".." after a link leaves the folder the link leads to.
        {"sub/other.bin", "deeplink/../other.bin", true},
        {"other.bin", "deeplink/../other.bin", false},
        {"file.bin", "other.bin", false},
        {"new.bin", "newer.bin", false},
        {"file.bin", "new.bin", false},
        {"file.bin", "", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.first) + " and " + test.second);
        const std::string second = *test.second ? paths.at(test.second) : "";
        EXPECT_EQ(same_file(paths.at(test.first), second), test.same);
        EXPECT_EQ(same_file(second, paths.at(test.first)), test.same);
    }
    // A device is never one file with anything.
    if (fs::exists("/dev/null")) {
        EXPECT_FALSE(same_file("/dev/null", "/dev/../dev/null"));
    }
}

TEST(PathIdentity, PassesThroughTheFolder) {
    const Paths paths;
    struct Case {
        const char* path;
        bool passes;
    };
    const std::vector<Case> cases{
        {"sub", true},
        {"sub/deep/x.json", true},
        // Through the folder and out again, also where it does not exist.
        {"sub/../x.json", true},
        {"nothing/../x.json", false},
        // Through a link that leads into it.
        {"deeplink/../../x.json", true},
        {"subway/x.json", false},
        {"x.json", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(passes_through(paths.at(test.path), paths.at("sub")), test.passes);
    }
    EXPECT_TRUE(passes_through(paths.at("sub/../x.json"), paths.at("sub/")));
    EXPECT_TRUE(passes_through(paths.at("gone/../x.json"), paths.at("gone")));
}

// A relative path walks from the current folder; a loop of links ends the
// walk instead of running on.
TEST(PathIdentity, RelativePathsAndLoops) {
    const Paths paths;
    fs::create_symlink("loop_b", paths.at("loop_a"));
    fs::create_symlink("loop_a", paths.at("loop_b"));
    EXPECT_NE(resolved_place(paths.at("loop_a")), fs::path());
    EXPECT_EQ(resolved_place("x/../y"), fs::current_path() / "y");
    EXPECT_EQ(resolved_place(paths.at("link.bin")), fs::canonical(paths.at("file.bin")));
}

}  // namespace
}  // namespace kelmora
