#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_folder.hpp"

namespace kelmora::testing {

// How a run of a program ended and what it printed.
struct ProgramOutcome {
    std::optional<int> exitCode;  // nothing when a signal ended it
    std::optional<int> signal;    // the signal that ended it
    std::string out;
    std::string err;
};

// What a run of a program is given besides its arguments.
struct ProgramConditions {
    // A limit on the size of the files it writes, with SIGXFSZ at the
    // system's default (which ends a process that writes past the limit,
    // unless the process ignores it).
    std::optional<std::uint64_t> fileSizeLimit;
    // Run as the unprivileged user "nobody" when the tests run as the
    // superuser, so that the permission bits of files count.
    bool unprivileged = false;
    // A limit on the address space of the program, so that an allocation
    // beyond it fails; left out for programs built with AddressSanitizer,
    // which reserves far more address space than it uses.
    std::optional<std::uint64_t> addressSpaceLimit = std::nullopt;
};

// Runs the program with the arguments in the folder, with nothing on its
// standard input, and waits for it.
ProgramOutcome run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& folder, const ProgramConditions& conditions = {});

// The randomizer built over the fixture world, run in a scratch folder as a
// player runs it: "tools/" holds the stand-in disc tools, "presets/" the
// fixture preset as "default.json" (with the original balance off, since
// this build holds no game data) and "input.bin" a disc image: the fixture
// image, or for runs that stop before the extraction a blank one of the
// right size that begins with BLANK_IMAGE_MARK.
struct RandomizerFolder {
    static constexpr std::string_view BLANK_IMAGE_MARK = "the player's disc image";
    enum class Image { Fixture, Blank };

    ScratchFolder scratch;

    explicit RandomizerFolder(Image image = Image::Fixture);

    std::string file(const std::string& name) const { return scratch.file(name); }
    // Puts another program in place of a stand-in tool ("mkpsxiso").
    void replace_tool(const std::string& name, const std::string& script) const;
    // Runs the randomizer with the arguments after "--nopause".
    ProgramOutcome run(const std::vector<std::string>& arguments, const ProgramConditions& conditions = {}) const;
};

// Waits until the process whose number the file holds has ended, also when
// it outlived the program that started it; false when it still runs after
// ten seconds. For stand-in tools that write their number into a file.
bool wait_until_ended(const std::string& pid_file);

// The arguments followed by more.
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more);

// Everything below the folder as one text, to tell whether anything there
// changed: every entry's path, kind, link target, mode and size, and the
// bytes of every file (of a large one its first and last kilobyte).
std::string folder_snapshot(const std::string& folder);

}  // namespace kelmora::testing
