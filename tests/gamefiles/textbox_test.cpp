/*
 * Tests Textbox, which turns source text into box text. It measures words in font-width units,
 * wraps them into 500-unit lines joined by \N and opens a new box with \A after three lines. Codes
 * such as \C, \W with one digit and \0...\Y choices pass through. format() stores its result in
 * output and returns that same text on later calls. Malformed codes raise a RandomizerException
 * and leave output empty.
 */
#include "gamefiles/textbox.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

std::string repeat(const std::string& text, int count, const std::string& separator) {
    std::string result;
    // A count of 0 or less gives an empty string; no separator goes before the first copy.
    for (int i = 0; i < count; ++i) result += (i == 0 ? "" : separator) + text;
    return result;
}

// Each call formats with a fresh Textbox, so no cached output is reused.
std::string format(const std::string& text) { return Textbox(text).format(); }

TEST(Textbox, WrapsWordsIntoLinesAndBoxes) {
    struct Case {
        std::string name;
        std::string source;
        std::string output;
    };
    // An m is 24 units, so a ninth word gives 454 + 10 + 48 = 512, which is over 500.
    const std::string line = repeat("mm", 8, " ");  // 8 x 48 + 7 x 10 = 454 units
    const std::string w20(20, 'w');
    const std::vector<Case> cases = {
        {"two short words stay on one line", "aaa aaa", "aaa aaa"},
        {"a ninth word of 48 units opens a new line, the fourth line a new box", repeat("mm", 36, " "),
         line + "\\N" + line + "\\N" + line + "\\A" + line + "\\N" + repeat("mm", 4, " ")},
        {"a word wider than a line is cut where the line is full", std::string(40, 'w'), w20 + "\\N" + w20},
        {"a long word after others starts a new line first", "aaa " + std::string(25, 'w'),
         "aaa\\N" + std::string(20, 'w') + "\\N" + std::string(5, 'w')},
        {"a code before words keeps their spacing", "\\Caaa aaa", "\\Caaa aaa"},
        {"a word after a code follows it directly", "aaa \\Caaa", "aaa\\Caaa"},
        {"line feeds count toward the box", "x\n\n\ny", "x\\N\\N\\Ay"},
        {"carriage returns, alone or before a line feed, are one break each", "x\r\ny\rz", "x\\Ny\\Nz"},
        {"a break code in the source is a line break", "aaa\\Naaa", "aaa\\Naaa"},
        {"a box code restarts the line count", "x\\Ny\\Az\\Nq\\Nr", "x\\Ny\\Az\\Nq\\Nr"},
        {"a wait passes through", "aaa\\W5 aaa", "aaa\\W5aaa"},
        {"a choice is one code after the word", "aaa \\0100\\Y", "aaa\\0100\\Y"},
        {"a choice may hold spaces and backslashes", "\\0a b\\N\\Y c", "\\0a b\\N\\Yc"},
        {"spaces only separate words", "  aaa    aaa  ", "aaa aaa"},
        {"a tab belongs to its word", "a\tb c", "a\tb c"},
        {"a break at the end stays", "aaa\n", "aaa\\N"},
        {"empty text", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.source), c.output) << c.name;
}

TEST(Textbox, MeasuresEachCharacterWithTheFontWidths) {
    // A word of as many copies of a character as a 500-unit line holds, and
    // one more: the extra copy starts the next line.
    struct Case {
        // A character to repeat.
        char character;
        // The largest count whose total width is at most 500. For '.' at 6 units this is 83, since
        // 83 x 6 = 498 and 84 x 6 = 504.
        int fit;
    };
    const std::vector<Case> cases = {
        {'w', 20}, {'m', 20}, {'n', 27}, {'H', 27}, {'h', 31}, {'a', 31}, {'A', 31}, {'p', 31},
        {'i', 50}, {'I', 50}, {'t', 50}, {'l', 50}, {'!', 62}, {'.', 83}, {',', 83},
        {'b', 35}, {'W', 35}, {'0', 35}, {'\xAD', 35},
    };
    for (const Case& c : cases) {
        const std::string fits(c.fit, c.character);
        EXPECT_EQ(format(fits), fits) << c.character;
        // One copy past the fit spills onto a new line by itself.
        EXPECT_EQ(format(fits + c.character), fits + "\\N" + c.character) << c.character;
    }
}

TEST(Textbox, TheSpaceBetweenWordsCostsTenUnits) {
    // After a word of 240 units, a second word fits on the line when
    // 240 + 10 + its width is at most 500.
    const std::string first(10, 'w');
    const std::string fits = std::string(10, 'w') + "i";    // 250 units
    const std::string too_wide = std::string(10, 'w') + "..";  // 252 units
    EXPECT_EQ(format(first + " " + fits), first + " " + fits);
    EXPECT_EQ(format(first + " " + too_wide), first + "\\N" + too_wide);
    // Without a space between them (a code in between) both fit.
    EXPECT_EQ(format(first + "\\C" + too_wide), first + "\\C" + too_wide);
}

TEST(Textbox, FormatsOnceAndReturnsTheSameTextLater) {
    Textbox box("x\n\ny");
    EXPECT_EQ(box.format(), "x\\N\\Ny");
    EXPECT_EQ(box.format(), "x\\N\\Ny");
    EXPECT_EQ(box.output, "x\\N\\Ny");
    // After the two line breaks in the source the line count reads 2.
    EXPECT_EQ(box.box_lines, 2);
}

TEST(Textbox, RejectsMalformedCodesAndProducesNothing) {
    struct Case {
        std::string source;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"aaa \\", "Textbox ends with an incomplete escape"},
        {"\\", "Textbox ends with an incomplete escape"},
        {"aaa \\Wx", "Textbox wait requires one digit"},
        {"aaa \\W", "Textbox wait requires one digit"},
        {"aaa \\0100", "Textbox choice requires closing \\Y"},
        {"aaa \\0100\\", "Textbox choice requires closing \\Y"},
    };
    for (const Case& c : cases) {
        Textbox box(c.source);
        EXPECT_EQ(randomizer_error([&] { box.format(); }), c.error) << c.source;
        // A failed format() leaves output empty rather than partly written.
        EXPECT_EQ(box.output, "") << c.source;
    }
}

}  // namespace
}  // namespace kelmora
