/*
 * Tests run_main by passing it a made-up argv, a string as standard input and string streams for
 * output and errors, with a callback that stands in for each generation. run_randomizer puts a
 * program name in front of the options, runs run_main, and collects the exit code, both streams'
 * text and the "permalink" argument each generation saw. The tests cover the seed count, the
 * permalink prompt, the closing pause, and how an exception thrown in a generation ends the run
 * with exit code 1 and one ERROR line.
 */
#include "app/main_routine.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"

namespace kelmora {
namespace {

struct RunResult {
    int exit_code = 0;
    std::string out;
    std::string err;
    // permalinks has one entry per callback call, so its size is also the number of generations
    // that started.
    std::vector<std::string> permalinks;  // the "permalink" value seen by each generation
};

const std::string kBanner = "======== Kelmora Randomizer v1.2.0 ========\n\n";
const std::string kPause = "\nPress any key to exit.";

// on_generation gets the 1-based generation number, and only after that generation's permalink is
// recorded, so a throw from generation n still leaves n entries.
RunResult run_randomizer(std::vector<std::string> args, const std::string& input,
        const std::function<void(int)>& on_generation = [](int) {}) {
    // argv[0] is the program name, so each test lists only its options.
    args.insert(args.begin(), "kelmora_randomizer");
    // The pointers point into the strings of args, which stay alive until run_main returns.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    int count = 0;
    result.exit_code = run_main(static_cast<int>(argv.size()), argv.data(), in, out, err,
                                [&](const ArgumentMap& arguments) {
                                    ++count;
                                    result.permalinks.push_back(arguments.get("permalink", "<none>"));
                                    on_generation(count);
                                });
    result.out = out.str();
    result.err = err.str();
    return result;
}

TEST(MainRoutine, NoGenerationPrintsOnlyTheBanner) {
    const RunResult r = run_randomizer({"--seedcount=0", "--nopause"}, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.permalinks.empty());
}

TEST(MainRoutine, NoArgumentsRunsOneGenerationAndPauses) {
    // The input holds one line, available for the pause at the end.
    const RunResult r = run_randomizer({}, "\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.permalinks.size(), 1u);
    EXPECT_EQ(r.out, kBanner + kPause);
}

TEST(MainRoutine, SeedCountSelectsTheNumberOfGenerations) {
    struct Case {
        std::string arg;
        std::size_t generations;
    };
    // A negative count gives no generation; a value that is not a number, or no value at all,
    // gives one. None of these options turns the pause off.
    for (const Case& c : std::vector<Case>{{"--seedcount=3", 3},
                                           {"--seedcount=0", 0},
                                           {"--seedcount=-2", 0},
                                           {"--seedcount=many", 1},
                                           {"--seedcount", 1}}) {
        const RunResult r = run_randomizer({c.arg}, "");
        EXPECT_EQ(r.permalinks.size(), c.generations) << c.arg;
        EXPECT_EQ(r.out, kBanner + kPause) << c.arg;
        EXPECT_EQ(r.exit_code, 0);
    }
}

TEST(MainRoutine, PermalinkPromptIsAskedOnceForEveryGeneration) {
    // The prompt appears once, and its answer is reused by both generations.
    const RunResult r = run_randomizer({"--permalink", "--seedcount=2", "--nopause"}, "abc/\n");
    EXPECT_EQ(r.out, kBanner + "Please specify a permalink: ");
    EXPECT_EQ(r.permalinks, (std::vector<std::string>{"abc/", "abc/"}));
}

TEST(MainRoutine, NoFormOfPermalinkAlsoPrompts) {
    // The answer is kept with its leading and trailing spaces, but without the newline.
    const RunResult r = run_randomizer({"--nopermalink", "--nopause"}, "  x y \n");
    EXPECT_EQ(r.out, kBanner + "Please specify a permalink: ");
    EXPECT_EQ(r.permalinks, (std::vector<std::string>{"  x y "}));
}

TEST(MainRoutine, PermalinkPromptAtEndOfInputStoresAnEmptyPermalink) {
    // An empty value also prompts; with no input left, the stored permalink is empty.
    const RunResult r = run_randomizer({"--permalink=", "--nopause"}, "");
    EXPECT_EQ(r.permalinks, (std::vector<std::string>{""}));
}

TEST(MainRoutine, GivenPermalinkIsNotAskedFor) {
    const RunResult r = run_randomizer({"--permalink=xyz/", "--nopause"}, "");
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.permalinks, (std::vector<std::string>{"xyz/"}));
}

TEST(MainRoutine, FailureInSecondOfThreeGenerationsStopsTheRun) {
    // Generation 2 throws, so generation 3 never runs, and the pause is still printed.
    const RunResult r = run_randomizer({"--seedcount=3"}, "\n", [](int n) {
        if (n == 2) throw RandomizerException("Something went wrong");
    });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.permalinks.size(), 2u);
    EXPECT_EQ(r.err, "ERROR: Something went wrong\n");
    EXPECT_EQ(r.out, kBanner + kPause);
}

TEST(MainRoutine, PauseIsSkippedAfterAnErrorWhenTurnedOff) {
    // "--pause=False" turns the pause off just as "--nopause" does.
    for (const std::string off : {"--nopause", "--pause=False"}) {
        const RunResult r = run_randomizer({off}, "", [](int) { throw RandomizerException("x"); });
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, kBanner) << off;
    }
}

TEST(MainRoutine, ErrorLinesByExceptionType) {
    const RunResult parse_error = run_randomizer({"--nopause"}, "", [](int) {
        const auto parsed = nlohmann::ordered_json::parse("{ broken");
        (void)parsed;
    });
    EXPECT_EQ(parse_error.exit_code, 1);
    // rfind with position 0 checks that the error text starts with this prefix.
    EXPECT_EQ(parse_error.err.rfind("ERROR: Malformed json -> [json.exception.parse_error.", 0), 0u)
        << parse_error.err;

    const RunResult type_error = run_randomizer({"--nopause"}, "", [](int) {
        (void)nlohmann::ordered_json("text").get<int>();
    });
    EXPECT_EQ(type_error.err, "ERROR: [json.exception.type_error.302] type must be number, but is string\n");

    // Other exceptions print their own message after "ERROR: ".
    const RunResult out_of_range = run_randomizer({"--nopause"}, "", [](int) { throw std::out_of_range("vector"); });
    EXPECT_EQ(out_of_range.err, "ERROR: vector\n");
    EXPECT_EQ(out_of_range.exit_code, 1);
}

}  // namespace
}  // namespace kelmora
