#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tool_runner.hpp"
#include "base/text_rules.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

using testing::ScratchFolder;

const std::string FAKE_TOOLS = KELMORA_FAKE_TOOLS_DIR;

// Paths and texts that a shell would split, expand or run reach the program
// as they are, one argument each, and nothing else runs.
TEST(ToolRunner, ArgumentsReachTheProgramUnchanged) {
    ScratchFolder scratch;
    const std::string log = scratch.file("arguments");
    const std::string ran = scratch.file("ran");
    const std::vector<std::string> arguments{
        "two words", "say \"hi\"", "it's", "$(touch " + ran + ")", "`touch " + ran + "`", "x; touch " + ran,
        "a && touch " + ran + " | cat > " + ran, "", "back\\slash", "*", "-x"};
    std::vector<std::string> with_log{log};
    with_log.insert(with_log.end(), arguments.begin(), arguments.end());

    EXPECT_EQ(run_tool(FAKE_TOOLS + "/record_arguments", with_log), exited(0));

    std::string recorded = testing::read_text_file(log);
    ASSERT_FALSE(recorded.empty());
    recorded.pop_back();  // the zero byte after the last argument
    EXPECT_EQ(split(recorded, std::string(1, '\0')), arguments);
    EXPECT_FALSE(std::filesystem::exists(ran));
}

// How the program ended: its status, the signal that ended it, or that it
// could not be started and why; and how messages say so.
TEST(ToolRunner, HowTheProgramEnded) {
    ScratchFolder scratch;
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        ToolEnd end;
        std::string text;
    };
    const std::vector<Case> cases{
        // The extraction stand-in ends with 2 when its arguments are wrong.
        {"a status", FAKE_TOOLS + "/dumpsxiso", {}, exited(2), "ended with status 2"},
        {"a signal", "/bin/sh", {"-c", "kill -KILL $$"}, {ToolEnd::How::Signalled, SIGKILL}, "was ended by signal 9 (Killed)"},
        {"no program", scratch.file("missing"), {}, {ToolEnd::How::NotStarted, ENOENT}, "could not be run"},
        // Found by its path only, never searched for.
        {"a name to search for", "record_arguments", {scratch.file("log")}, {ToolEnd::How::NotStarted, ENOENT},
         "could not be run"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const ToolEnd end = run_tool(test.program, test.arguments);
        EXPECT_EQ(end, test.end);
        EXPECT_EQ(tool_end_text(end), test.text);
    }
}

// What the program writes goes nowhere: here the usage text that the
// stand-in prints on its error stream.
TEST(ToolRunner, OutputIsDiscarded) {
    ScratchFolder scratch;
    const std::string captured = scratch.file("stderr");
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* file = std::fopen(captured.c_str(), "w");
    ASSERT_NE(file, nullptr);
    ::dup2(::fileno(file), 2);
    const ToolEnd end = run_tool(FAKE_TOOLS + "/dumpsxiso", {"only one"});
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(file);

    EXPECT_EQ(end, exited(2));
    EXPECT_EQ(testing::read_text_file(captured), "");
}

}  // namespace
}  // namespace kelmora
