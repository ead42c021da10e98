#include "app/earlier_files_aside.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/interrupt_cleanup.hpp"
#include "support/child_process.hpp"
#include "support/randomizer_error.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_text_file;

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// While a program writes the new files, a signal that ends the run puts
// the earlier ones back over what it wrote and removes a new file where
// there was none.
TEST(EarlierFilesAside, InterruptedRunPutsTheEarlierFilesBack) {
    testing::ScratchFolder folder;
    const std::string image = folder.file("game.bin");
    const std::string cue = folder.file("game.cue");
    write_text(image, "earlier image");
    const std::optional<int> ended = testing::signal_ending_child([&] {
        install_interrupt_cleanup();
        EarlierFilesAside earlier({{image, "output image"}, {cue, "cue sheet"}});
        write_text(image, "part of a new");
        write_text(cue, "part of a new");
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
    write_text(folder.file("game.bin"), "earlier image");
    write_text(folder.file("locked/game.cue"), "earlier cue");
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

}  // namespace
}  // namespace kelmora
