/*
 * Checks replace_file and FileReplacement, which write new contents under a temporary name beside
 * the file and only then put them in place. A failure or a signal therefore leaves the old file
 * whole and no stray name. Pipes and devices are written in place instead. Results come back as a
 * FileWrite with a status and the system's text, and replace_file_obstacle reports what would stop
 * a write without writing. Tests needing a size limit or an unprivileged user run in a child
 * process, so the test process keeps its own limits and rights.
 */
#include "base/replace_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;
using testing::in_child_process;
using testing::names_in;
using testing::read_text_file;
using testing::ScratchFolder;

// ASSERT_TRUE returns only from this helper, so a failed setup write is reported but the calling
// test goes on.
void write_text(const std::string& path, const std::string& text) { ASSERT_TRUE(replace_file(path, text).written()); }

// How a write went, as one text: "written", or the status and the system's
// text.
std::string outcome(const FileWrite& write) {
    // The final return is reached only for a value outside the three statuses.
    switch (write.status) {
        case FileWrite::Status::Written:
            return "written";
        case FileWrite::Status::NotOpened:
            return "not opened: " + write.error;
        case FileWrite::Status::NotWritten:
            return "not written: " + write.error;
    }
    return "";
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneWhole) {
    ScratchFolder folder;
    const std::string path = folder.file("out.txt");
    // Going from 5000 bytes down to three and then to none shows that the old contents are dropped
    // whole, not overwritten at the front.
    EXPECT_EQ(outcome(replace_file(path, std::string(5000, 'a'))), "written");
    EXPECT_EQ(read_text_file(path), std::string(5000, 'a'));
    EXPECT_EQ(outcome(replace_file(path, "new")), "written");
    EXPECT_EQ(read_text_file(path), "new");
    EXPECT_EQ(outcome(replace_file(path, "")), "written");
    EXPECT_EQ(read_text_file(path), "");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"out.txt"});
}

TEST(ReplaceFile, NewFileTakesTheUsualModeAndAReplacedOneKeepsItsOwn) {
    ScratchFolder folder;
    const std::string path = folder.file("out.txt");
    // Under umask 022 a new file should come out 0644; the old mask is kept so that it can be put
    // back.
    const mode_t mask = ::umask(022);
    write_text(path, "first");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));
    // A replaced file keeps this mode rather than the new-file default, so the temporary file must
    // take the old file's permissions.
    fs::permissions(path, fs::perms(0640));
    write_text(path, "second");
    ::umask(mask);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
}

// A write that fails part way, here beyond a file size limit, leaves the
// file as it was (or no file when there was none) and no temporary file.
TEST(ReplaceFile, FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    for (const bool existed : {true, false}) {
        ScratchFolder folder;
        const std::string path = folder.file("out.bin");
        if (existed) write_text(path, "old contents");
        // The 4096-byte limit is set only in the child, so the 10000 bytes fail part way and the
        // error text comes back as the returned string.
        const std::string result = in_child_process([] { testing::limit_file_size(4096); },
                                                    [&] { return outcome(replace_file(path, std::string(10000, 'x'))); });
        EXPECT_EQ(result, "not written: File too large") << existed;
        // Without an old file the folder must end empty, which shows that the partly written
        // temporary file was removed.
        EXPECT_EQ(names_in(folder.path()), existed ? std::vector<std::string>{"out.bin"} : std::vector<std::string>{})
            << existed;
        if (existed) {
            EXPECT_EQ(read_text_file(path), "old contents");
        }
    }
}

TEST(ReplaceFile, FileThatCannotBeCreatedIsNotOpened) {
    ScratchFolder folder;
    fs::create_directories(folder.file("sub"));
    // A missing parent folder fails before anything is written, and so does a path that is a
    // folder, with or without a trailing slash.
    EXPECT_EQ(outcome(replace_file(folder.file("missing/out.txt"), "x")), "not opened: No such file or directory");
    EXPECT_EQ(outcome(replace_file(folder.file("sub"), "x")), "not opened: Is a directory");
    EXPECT_EQ(outcome(replace_file(folder.file("sub/"), "x")), "not opened: Is a directory");
    EXPECT_TRUE(fs::is_directory(folder.file("sub")));
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"sub"});
}

// A file that its user may not write is not replaced either, though its
// folder would allow it.
TEST(ReplaceFile, FileThatMayNotBeWrittenIsNotReplaced) {
    ScratchFolder folder;
    const std::string path = folder.file("locked.txt");
    write_text(path, "locked");
    fs::permissions(path, fs::perms(0444));
    // The folder is open to all, so a new file could be put in the old one's place; the refusal
    // must come from the file's own mode.
    fs::permissions(folder.path(), fs::perms(0777));
    const std::string result =
        in_child_process([] { testing::drop_superuser(); }, [&] { return outcome(replace_file(path, "changed")); });
    EXPECT_EQ(result, "not opened: Permission denied");
    EXPECT_EQ(read_text_file(path), "locked");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"locked.txt"});
}

// Through a link the file it points to is replaced, also one that does not
// exist yet; the link stays.
TEST(ReplaceFile, LinkIsFollowedToItsFile) {
    for (const bool target_exists : {true, false}) {
        ScratchFolder folder;
        fs::create_directories(folder.file("real"));
        const std::string target = folder.file("real/out.txt");
        // When the target is missing the link dangles, yet the write must still land at the place
        // it names.
        if (target_exists) write_text(target, "old");
        fs::create_symlink("real/out.txt", folder.file("link.txt"));
        EXPECT_EQ(outcome(replace_file(folder.file("link.txt"), "new")), "written");
        EXPECT_TRUE(fs::is_symlink(folder.file("link.txt"))) << target_exists;
        EXPECT_EQ(read_text_file(target), "new") << target_exists;
        EXPECT_EQ(names_in(folder.file("real")), std::vector<std::string>{"out.txt"});
    }
}

// A pipe, like a device, cannot be replaced by a file: it is written in
// place.
TEST(ReplaceFile, PipeIsWrittenInPlace) {
    ScratchFolder folder;
    const std::string path = folder.file("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // Opening the read end without blocking gives the pipe a reader first, so opening it to write
    // does not wait.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(outcome(replace_file(path, "through the pipe")), "written");
    char buffer[64] = {};
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // A failed read returns -1, which becomes an empty text instead of a bad length.
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"pipe"});
}

TEST(ReplaceFile, FullDeviceIsNotWritten) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the writes";
    // The device accepts the open but fails every write, so the status is NotWritten rather than
    // NotOpened.
    EXPECT_EQ(outcome(replace_file("/dev/full", std::string(100, 'x'))), "not written: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// The temporary name is cut short where the file's own name is long, so
// that every name a folder may hold can be written.
TEST(ReplaceFile, LongestNamesCanBeWritten) {
    // Each name is exactly this long, the length minus five n's followed by .json, so the 255 case
    // reaches the usual limit on a single name.
    for (const std::size_t length : {200, 240, 255}) {
        ScratchFolder folder;
        const std::string name = std::string(length - 5, 'n') + ".json";
        EXPECT_EQ(outcome(replace_file(folder.file(name), "first")), "written") << length;
        EXPECT_EQ(outcome(replace_file(folder.file(name), "second")), "written") << length;
        EXPECT_EQ(read_text_file(folder.file(name)), "second");
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{name});
    }
}

// Files written under their temporary names replace nothing until they are
// put in place; one never put in place is removed.
TEST(ReplaceFile, WrittenFilesReplaceTheOldOnlyWhenPutInPlace) {
    ScratchFolder folder;
    write_text(folder.file("a.bin"), "old a");
    {
        FileReplacement replacement;
        EXPECT_EQ(outcome(replacement.write(folder.file("a.bin"), "new a", 5)), "written");
        EXPECT_EQ(read_text_file(folder.file("a.bin")), "old a");
        // Until the contents are put in place, the old file is untouched and the temporary file
        // sits beside it as a second name.
        EXPECT_EQ(names_in(folder.path()).size(), 2u);
    }
    // Leaving the scope without put_in_place removed the temporary file and kept the old contents.
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"a.bin"});
    EXPECT_EQ(read_text_file(folder.file("a.bin")), "old a");

    FileReplacement replacement;
    ASSERT_TRUE(replacement.write(folder.file("a.bin"), "new a", 5).written());
    EXPECT_EQ(outcome(replacement.put_in_place()), "written");
    EXPECT_EQ(read_text_file(folder.file("a.bin")), "new a");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"a.bin"});
}

// A signal that ends the process while a file is written leaves the old
// file and no temporary file; a signal the process ignores stays ignored.
TEST(ReplaceFile, InterruptedWriteLeavesNoTemporaryFile) {
    for (const int interrupt : {SIGINT, SIGTERM, SIGHUP}) {
        ScratchFolder folder;
        const std::string path = folder.file("out.json");
        write_text(path, "old");
        // signal_ending_child gives the signal that ended the child, or nullopt when the child
        // ended some other way.
        const std::optional<int> ended = testing::signal_ending_child([&] {
            install_interrupt_cleanup();
            FileReplacement replacement;
            replacement.write(path, "new", 3);
            ::raise(interrupt);
        });
        // The child still ends by the raised signal itself, and its pending temporary file is
        // gone.
        EXPECT_EQ(ended, interrupt);
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"out.json"}) << interrupt;
        EXPECT_EQ(read_text_file(path), "old");
    }
    // SIGHUP is ignored before the cleanup is installed, and installing must keep it ignored, so
    // raising it does nothing and the child ends on its own.
    EXPECT_EQ(testing::signal_ending_child([] {
                  std::signal(SIGHUP, SIG_IGN);
                  install_interrupt_cleanup();
                  ::raise(SIGHUP);
              }),
              std::nullopt);
}

// What would keep a file from being written is found without writing:
// where it lies and the system's reason.
TEST(ReplaceFile, ObstaclesAreFoundBeforeWriting) {
    ScratchFolder folder;
    // The layout gives one case per obstacle: a folder where a file should be, a missing folder, a
    // file used as a folder, a folder without write permission reached directly or through a link,
    // a closed folder, a read-only file and an overlong name.
    fs::permissions(folder.path(), fs::perms(0777));
    fs::create_directories(folder.file("sub"));
    fs::create_directories(folder.file("locked"));
    fs::permissions(folder.file("locked"), fs::perms(0555));
    fs::create_directories(folder.file("closed/inner"));
    fs::permissions(folder.file("closed"), fs::perms(0700));
    write_text(folder.file("plain"), "x");
    fs::permissions(folder.file("plain"), fs::perms(0666));
    write_text(folder.file("readonly.txt"), "x");
    fs::permissions(folder.file("readonly.txt"), fs::perms(0444));
    fs::create_symlink("locked/out.txt", folder.file("into_locked.txt"));
    struct Case {
        std::string path;
        std::string obstacle;  // "" for none
    };
    const std::vector<Case> cases{
        {"new.txt", ""},
        {"plain", ""},
        {"sub", "file: Is a directory"},
        {"sub/", "file: Is a directory"},
        {"missing/out.txt", "folder missing: No such file or directory"},
        {"plain/out.txt", "folder plain: Not a directory"},
        {"locked/out.txt", "folder locked: Permission denied"},
        {"into_locked.txt", "folder locked: Permission denied"},
        {"closed/inner/out.txt", "folder closed/inner: Permission denied"},
        {"readonly.txt", "file: Permission denied"},
        {std::string(256, 'n'), "file: File name too long"},
        {"/dev/null", ""},
    };
    // Runs without superuser rights, since the superuser would pass every permission check; all
    // cases run in one child and come back as one text.
    const std::string found = in_child_process([] { testing::drop_superuser(); }, [&] {
        std::string lines;
        for (const Case& test : cases) {
            const fs::path path = test.path.starts_with("/") ? fs::path(test.path) : folder.path() / test.path;
            const std::optional<WriteObstacle> obstacle = replace_file_obstacle(path);
            // Only the first 20 characters name a case, which keeps the 256-character name's line
            // short; the expected lines are cut the same way.
            lines += test.path.substr(0, 20) + " -> ";
            if (obstacle && obstacle->place == WriteObstacle::Place::File) lines += "file: " + obstacle->reason();
            if (obstacle && obstacle->place == WriteObstacle::Place::Folder) {
                // The folder is shown relative to the scratch folder, and for a link it is the
                // folder the link leads into.
                lines += "folder " + obstacle->folder.lexically_relative(folder.path()).string() + ": " +
                         obstacle->reason();
            }
            lines += "\n";
        }
        return lines;
    });
    std::string expected;
    for (const Case& test : cases) expected += test.path.substr(0, 20) + " -> " + test.obstacle + "\n";
    EXPECT_EQ(found, expected);
    // Only the names made in setup remain, so finding the obstacles wrote no file.
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"closed", "into_locked.txt", "locked", "plain",
                                                                 "readonly.txt", "sub"}));
}

}  // namespace
}  // namespace kelmora
