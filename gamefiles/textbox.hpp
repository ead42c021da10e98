#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelmora {

// Word-wraps running dialogue text into the game's text boxes: lines of at
// most LINE_WIDTH units measured with the font's glyph widths, three lines
// to a box. Line breaks become "\N", the break that would start a fourth
// line opens a new box with "\A", and the game's other backslash codes pass
// through unchanged.
class Textbox {
public:
    static constexpr std::uint32_t LINE_WIDTH = 500;
    static constexpr std::uint16_t LINES_PER_BOX = 3;

    // A word, or a code of the game: "\A", "\N" (also made from line feeds
    // and carriage returns), a wait "\W" and a digit, a choice from "\0"
    // through "\Y", or a backslash and one other byte.
    struct Token {
        bool word = false;
        std::string text;
    };

    explicit Textbox(std::string text);

    // The formatted text, made on the first call. Fails with
    // RandomizerException "Textbox ends with an incomplete escape",
    // "Textbox wait requires one digit" or "Textbox choice requires closing
    // \Y" on a malformed code, leaving the output empty.
    std::string format();

    // Splits the source into tokens; spaces only separate words.
    void tokenize();

    std::string source;
    std::string output;
    std::vector<Token> tokens;
    std::uint16_t line_width = 0;
    // Line breaks already made in the current box.
    std::uint16_t box_lines = 0;
    bool after_word = false;

private:
    void line_break();
    void place_word(const std::string& word);

    bool formatted_ = false;
};

}  // namespace kelmora
