// Outputs that would land on an input or on another output, by any path.

#include "tools/distinct_outputs.hpp"

#include "sound/interpreter_test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sound::test {
namespace {

namespace fs = std::filesystem;

// One clash scenario: set_up creates links and folders in the temp folder before the outputs are
// resolved.
struct ClashCase {
    std::string name;
    std::function<void(const TempFolder&)> set_up;  // links and folders the case needs
    std::vector<std::string> outputs;               // names in the folder; the inputs are "exe" and "snd"
    std::string clash;                              // "output|other", or empty for none
};

TEST(DistinctOutputs, OutputOnAnInputOrAnotherOutputIsFound) {
    const auto none = [](const TempFolder&) {};
    const auto sub_folder = [](const TempFolder& f) { fs::create_directory(f.file("sub")); };
    // A clash is reported for the later output against the earlier path it would write over; with
    // a link to a missing new.raw listed first, new.raw itself is the output reported.
    const std::vector<ClashCase> cases = {
        {"files of their own", none, {"out.raw", "trace.bin", "log.bin"}, ""},
        {"an input by its own path", none, {"out.raw", "snd"}, "snd|snd"},
        {"two outputs by one path", none, {"out.raw", "out.raw"}, "out.raw|out.raw"},
        {"a symbolic link to an input", [](const TempFolder& f) { fs::create_symlink(f.file("exe"), f.file("link")); },
         {"link"}, "link|exe"},
        {"a hard link to an input", [](const TempFolder& f) { fs::create_hard_link(f.file("exe"), f.file("hard")); },
         {"out.raw", "hard"}, "hard|exe"},
        {"an input through dots", sub_folder, {"sub/.././sub/../exe"}, "sub/.././sub/../exe|exe"},
        {"an output not created yet through dots", sub_folder, {"out.raw", "sub/../out.raw"},
         "sub/../out.raw|out.raw"},
        {"a link to a missing file and that file", [](const TempFolder& f) { fs::create_symlink("new.raw", f.file("link")); },
         {"link", "new.raw"}, "new.raw|link"},
        {"two links to one missing file, one through a chain",
         [](const TempFolder& f) {
             fs::create_directory(f.file("sub"));
             fs::create_symlink("../new.raw", f.file("sub/up"));  // relative to the link's folder
             // chain reaches new.raw through two relative links and direct through one absolute
             // link, so both name the same file, which does not exist yet.
             fs::create_symlink("sub/up", f.file("chain"));
             fs::create_symlink(f.file("new.raw"), f.file("direct"));
         },
         {"chain", "direct"}, "direct|chain"},
        {"a link to a missing file alone", [](const TempFolder& f) { fs::create_symlink("new.raw", f.file("link")); },
         {"link", "other.raw"}, ""},
        {"links to two missing files", [](const TempFolder& f) {
             // Each link points at a different missing file, so neither clashes.
             fs::create_symlink("a.raw", f.file("to_a"));
             fs::create_symlink("b.raw", f.file("to_b"));
         },
         {"to_a", "to_b"}, ""},
        {"one name in two folders", sub_folder, {"out.raw", "sub/out.raw"}, ""},
        // Opening fails on its own: the check places no file there.
        {"two outputs in a missing folder", none, {"missing/out.raw", "missing/out.raw"}, ""},
        // A device takes every output it is given.
        {"two outputs to the null device", none, {"/dev/null", "/dev/null"}, ""},
    };
    for (const ClashCase& c : cases) {
        TempFolder folder;
        folder.write("exe", {1, 2, 3});
        folder.write("snd", {4, 5});
        c.set_up(folder);
        std::vector<std::string> outputs;
        // Absolute outputs such as /dev/null are kept as given; the rest are placed in the temp
        // folder.
        for (const std::string& output : c.outputs) outputs.push_back(output.starts_with("/") ? output : folder.file(output));
        std::string expected;
        // An empty clash leaves expected empty, which means no clash may be found.
        if (const std::size_t bar = c.clash.find('|'); bar != std::string::npos) {
            // The message names the clashing output, then the input or earlier output it matches,
            // and ends with a newline.
            expected = folder.file(c.clash.substr(0, bar)) + ": the same file as " + folder.file(c.clash.substr(bar + 1)) +
                       ", which it would write over\n";
        }
        EXPECT_EQ(output_clash({folder.file("exe"), folder.file("snd")}, outputs), expected) << c.name;
    }
}

}  // namespace
}  // namespace sound::test
