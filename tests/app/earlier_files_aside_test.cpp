#include "app/earlier_files_aside.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/interrupt_cleanup.hpp"
#include "support/child_process.hpp"
#include "support/program_run.hpp"
#include "support/randomizer_error.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_text_file;

// While a program writes the new files, a signal that ends the run puts
// the earlier ones back over what it wrote and removes a new file where
// there was none.
TEST(EarlierFilesAside, InterruptedRunPutsTheEarlierFilesBack) {
    testing::ScratchFolder folder;
    const std::string image = folder.file("game.bin");
    const std::string cue = folder.file("game.cue");
    testing::write_text_file(image, "earlier image");
    const std::optional<int> ended = testing::signal_ending_child([&] {
        install_interrupt_cleanup();
        EarlierFilesAside earlier({{image, "output image"}, {cue, "cue sheet"}});
        testing::write_text_file(image, "part of a new");
        testing::write_text_file(cue, "part of a new");
        ::raise(SIGINT);
    });
    EXPECT_EQ(ended, SIGINT);
    EXPECT_EQ(names_in(folder.path().string()), std::vector<std::string>{"game.bin"});
    EXPECT_EQ(read_text_file(image), "earlier image");
}

// A file that cannot be moved aside stops the build before it starts, with
// the files moved before it back in place.
TEST(EarlierFilesAside, FileThatCannotBeMovedAsideIsNamed) {
    testing::ScratchFolder folder;
    fs::create_directories(folder.file("locked"));
    testing::write_text_file(folder.file("game.bin"), "earlier image");
    testing::write_text_file(folder.file("locked/game.cue"), "earlier cue");
    fs::permissions(folder.file("locked"), fs::perms(0555));
    fs::permissions(folder.path(), fs::perms(0777));
    fs::permissions(folder.file("game.bin"), fs::perms(0666));
    const std::string error = testing::in_child_process([] { testing::drop_superuser(); }, [&] {
        return randomizer_error([&] {
            EarlierFilesAside earlier({{folder.file("game.bin"), "output image"},
                                       {folder.file("locked/game.cue"), "cue sheet"}});
        });
    });
    EXPECT_EQ(error, "Could not move the earlier cue sheet \"" + folder.file("locked/game.cue") +
                         "\" aside while the new one is built: Permission denied");
    EXPECT_EQ(names_in(folder.path().string()), (std::vector<std::string>{"game.bin", "locked"}));
    EXPECT_EQ(read_text_file(folder.file("game.bin")), "earlier image");
}

// The hidden name never replaces a file: when every name tried is taken,
// the earlier file stays where it is and the build does not start.
TEST(EarlierFilesAside, EarlierFileIsNotMovedOverATakenName) {
    testing::ScratchFolder folder;
    const std::string image = folder.file("game.bin");
    testing::write_text_file(image, "earlier image");
    const std::string pid = std::to_string(::getpid());
    testing::write_text_file(folder.file(".game.bin." + pid + ".earlier"), "taken 0");
    for (int taken = 1; taken < 100; ++taken) {
        testing::write_text_file(folder.file(".game.bin." + pid + "-" + std::to_string(taken) + ".earlier"),
                   "taken " + std::to_string(taken));
    }
    const std::string before = testing::folder_snapshot(folder.path().string());
    EXPECT_EQ(randomizer_error([&] { EarlierFilesAside earlier({{image, "output image"}}); }),
              "Could not move the earlier output image \"" + image +
                  "\" aside while the new one is built: every hidden name tried beside it is taken");
    EXPECT_EQ(testing::folder_snapshot(folder.path().string()), before);

    // With one name free, that one is taken, and the build can start.
    fs::remove(folder.file(".game.bin." + pid + "-57.earlier"));
    {
        EarlierFilesAside earlier({{image, "output image"}});
        EXPECT_EQ(read_text_file(folder.file(".game.bin." + pid + "-57.earlier")), "earlier image");
    }
    EXPECT_EQ(read_text_file(image), "earlier image");
    EXPECT_EQ(read_text_file(folder.file(".game.bin." + pid + "-1.earlier")), "taken 1");
}

}  // namespace
}  // namespace kelmora
