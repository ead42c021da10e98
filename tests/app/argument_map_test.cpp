/*
 * Tests how ArgumentMap reads command-line arguments: keys are lowered while values keep their
 * case, a later duplicate wins, "no" forms count as present, integers fall back to a default, and
 * flags read true or false. Every test builds its map through parse, which puts a program name in
 * front of the arguments as argv would hold it.
 */
#include "app/argument_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmora {
namespace {

// The program name fills argv[0], so the tested arguments start at argv[1]; the c_str pointers
// stay valid while args lives, which covers the constructor call.
ArgumentMap parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kelmora_randomizer");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return ArgumentMap(static_cast<int>(argv.size()), argv.data());
}

TEST(ArgumentMap, LowersKeysAndKeepsValueCase) {
    const ArgumentMap map = parse({"--Mode=Nightmare"});
    EXPECT_EQ(map.get("mode"), "Nightmare");
    EXPECT_FALSE(map.has("Mode"));
}

TEST(ArgumentMap, LaterDuplicateWinsEvenWhenEmpty) {
    EXPECT_EQ(parse({"--seedcount=2", "--seedcount=5"}).get_int("seedcount", 1), 5);
    // A bare "--graph" replaces the earlier "x" with an empty value, so get returns "" and not the
    // default.
    const ArgumentMap map = parse({"--graph=x", "--graph"});
    EXPECT_TRUE(map.has("graph"));
    EXPECT_EQ(map.get("graph", "default"), "");
}

TEST(ArgumentMap, ValueKeepsFurtherEqualsSigns) {
    EXPECT_EQ(parse({"--input=a=b.bin"}).get("input", "./input.bin"), "a=b.bin");
}

TEST(ArgumentMap, IgnoresArgumentsWithoutTwoDashes) {
    // "-graph" and "graph" lack two dashes and are dropped; the bare "--" is kept under the empty
    // key, which leaves exactly one entry.
    const ArgumentMap map = parse({"-graph", "graph", "--"});
    EXPECT_FALSE(map.has("graph"));
    ASSERT_EQ(map.values().size(), 1u);
    EXPECT_TRUE(map.has(""));
}

TEST(ArgumentMap, NoFormCountsAsPresentForHas) {
    const ArgumentMap map = parse({"--nograph", "--nopermalink"});
    EXPECT_TRUE(map.has("graph"));
    EXPECT_TRUE(map.has("permalink"));
    EXPECT_EQ(map.get("permalink", ""), "");
    EXPECT_FALSE(map.has("only-logic"));
}

TEST(ArgumentMap, GetIntReadsLikeTheStandardConversion) {
    struct Case {
        std::vector<std::string> args;
        int32_t expected;
    };
    // Leading spaces and a plus sign are accepted and trailing text ignored; an empty, missing or
    // non-numeric value gives the default 42, as does anything outside int32, e.g. 2147483648, one
    // above the largest int32; a space after the sign also fails.
    const std::vector<Case> cases = {
        {{"--n=7abc"}, 7},          {{"--n=+7"}, 7},
        {{"--n= 7"}, 7},            {{"--n=-2"}, -2},
        {{"--n="}, 42},             {{"--n"}, 42},
        {{"--n=abc"}, 42},          {{"--n=99999999999"}, 42},
        {{"--n=2147483647"}, 2147483647}, {{"--n=-2147483648"}, -2147483647 - 1},
        {{"--n=2147483648"}, 42},   {{"--n=- 7"}, 42},
        {{}, 42},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.args).get_int("n", 42), c.expected) << (c.args.empty() ? "" : c.args[0]);
    }
}

TEST(ArgumentMap, GetFlagOfPause) {
    struct Case {
        std::vector<std::string> args;
        bool default_value;
        bool expected;
    };
    // Only "false" in any case or the "no" form turn the flag off; "0" and "no" read as on, and
    // with both "--nopause" and a later "--pause=true" the flag still reads false.
    const std::vector<Case> cases = {
        {{}, true, true},
        {{}, false, false},
        {{"--pause"}, false, true},
        {{"--pause=FALSE"}, true, false},
        {{"--pause=false"}, true, false},
        {{"--pause=0"}, true, true},
        {{"--pause=no"}, true, true},
        {{"--nopause"}, true, false},
        {{"--nopause", "--pause=true"}, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.args).get_flag("pause", c.default_value), c.expected)
            << (c.args.empty() ? "(none)" : c.args[0]);
    }
}

}  // namespace
}  // namespace kelmora
