/*
 * Checks the text helpers: split cuts text at a delimiter, trim strips classic white space in
 * place, replace_first swaps one occurrence in place, and classic_lower lowers ASCII letters.
 * Table-driven cases compare each result and print the input when one fails.
 */
#include "base/text_rules.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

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
    // The trailing "::" adds no piece. The single ':' inside "b:c" does not split, because only
    // the whole two-character delimiter counts.
    EXPECT_EQ(split("a::b:c::", "::"), (std::vector<std::string>{"a", "b:c"}));
}

TEST(Trim, RemovesClassicWhiteSpaceAtBothEnds) {
    std::string text = " \t\v\f\r\n a b \n\r\f\v\t ";
    trim(text);
    EXPECT_EQ(text, "a b");
    // Text made only of white space trims down to empty.
    text = " \t ";
    trim(text);
    EXPECT_EQ(text, "");
}

TEST(ReplaceFirst, ReplacesTheFirstOccurrenceOnly) {
    struct Case {
        std::string text, search, replacement, result;
    };
    const std::vector<Case> cases = {
        {"a Gilded Falcon or a Gilded Falcon", "a Gilded Falcon", "Key", "Key or a Gilded Falcon"},
        // The replacement is not searched again.
        {"the Aqua Cape!", "the Aqua Cape", "the Aqua Cape of the Aqua Cape", "the Aqua Cape of the Aqua Cape!"},
        {"text", "", "new ", "new text"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        replace_first(text, c.search, c.replacement);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(ReplaceFirst, AMissingSearchTextFailsAndChangesNothing) {
    std::string text = "the Topaz Crest";
    try {
        replace_first(text, "the topaz crest", "Herbs");
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "basic_string");
    }
    // The text is checked after the throw, so a search that fails must leave it unchanged.
    EXPECT_EQ(text, "the Topaz Crest");
}

// 0xC4 lies above the ASCII range. '@', '[' and '`' sit just before 'A', just after 'Z' and just
// before 'a', so a lowering that overreaches the A-Z range by one would change them.
TEST(ClassicLower, LowersOnlyTheLettersAToZ) { EXPECT_EQ(classic_lower("AbZ-\xC4@[`"), "abz-\xC4@[`"); }

}  // namespace
}  // namespace kelmora
