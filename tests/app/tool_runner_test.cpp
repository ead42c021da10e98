#include <gtest/gtest.h>
#include <unistd.h>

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

    EXPECT_EQ(run_tool(FAKE_TOOLS + "/record_arguments", with_log), 0);

    std::string recorded = testing::read_text_file(log);
    ASSERT_FALSE(recorded.empty());
    recorded.pop_back();  // the zero byte after the last argument
    EXPECT_EQ(split(recorded, std::string(1, '\0')), arguments);
    EXPECT_FALSE(std::filesystem::exists(ran));
}

TEST(ToolRunner, ExitStatusOrNothing) {
    ScratchFolder scratch;
    // The extraction stand-in ends with 2 when its arguments are wrong.
    EXPECT_EQ(run_tool(FAKE_TOOLS + "/dumpsxiso", {}), 2);
    EXPECT_EQ(run_tool(scratch.file("missing"), {}), std::nullopt);
    // Found by its path only, never searched for.
    EXPECT_EQ(run_tool("record_arguments", {scratch.file("log")}), std::nullopt);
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
    const std::optional<int> status = run_tool(FAKE_TOOLS + "/dumpsxiso", {"only one"});
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(file);

    EXPECT_EQ(status, 2);
    EXPECT_EQ(testing::read_text_file(captured), "");
}

}  // namespace
}  // namespace kelmora
