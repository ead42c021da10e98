#include "base/text_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmora {
namespace {

TEST(Split, PiecesBetweenDelimiters) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"myfolder/fast", {"myfolder", "fast"}},
        {"fast", {"fast"}},
        {"", {""}},
        {"x/", {"x"}},             // a delimiter at the very end adds nothing
        {"/x", {"", "x"}},         // one at the start adds an empty piece
        {"a//b", {"a", "", "b"}},  // as do two in a row
        {"/", {""}},
        {"a/b/", {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text, "/"), c.pieces) << c.text;
}

TEST(Split, DelimiterOfSeveralCharacters) {
    EXPECT_EQ(split("a::b:c::", "::"), (std::vector<std::string>{"a", "b:c"}));
}

TEST(Trim, RemovesClassicWhiteSpaceAtBothEnds) {
    std::string text = " \t\v\f\r\n a b \n\r\f\v\t ";
    trim(text);
    EXPECT_EQ(text, "a b");
    text = " \t ";
    trim(text);
    EXPECT_EQ(text, "");
}

TEST(ClassicLower, LowersOnlyTheLettersAToZ) { EXPECT_EQ(classic_lower("AbZ-\xC4@[`"), "abz-\xC4@[`"); }

}  // namespace
}  // namespace kelmora
