/*
 * Wraps dialogue text in two passes. First, tokenize splits the source into words and codes. Then
 * format walks the tokens and appends to output, while place_word and line_break keep line_width,
 * box_lines and after_word as the state of the current line and box. Spaces of the source never
 * reach the output; place_word puts one back between two words that share a line. The state and
 * output are never reset, so each Textbox formats its text once.
 */
#include "gamefiles/textbox.hpp"

#include <cstddef>
#include <utility>

#include "base/randomizer_exception.hpp"
#include "gamefiles/glyph_widths.hpp"

namespace kelmora {

namespace {

const char* const BOX_BREAK = "\\A";
const char* const LINE_BREAK = "\\N";
constexpr std::uint32_t SPACE_WIDTH = glyph_width(' ');

bool ends_word(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\\'; }

// Sums in 64 bits so a long word cannot overflow before it is compared with LINE_WIDTH.
std::uint64_t word_width(const std::string& word) {
    std::uint64_t width = 0;
    for (const char c : word) width += glyph_width(static_cast<unsigned char>(c));
    return width;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Textbox::Textbox(std::string text) : source(std::move(text)) { output.reserve(source.size()); }

void Textbox::tokenize() {
    std::vector<Token> found;
    const std::size_t size = source.size();
    std::size_t i = 0;
    while (i < size) {
        const char c = source[i];
        if (c == ' ') {
            ++i;
        } else if (c == '\r' || c == '\n') {
            // A CR LF pair makes one break, not two; a lone CR or LF makes one break each.
            i += (c == '\r' && size - i >= 2 && source[i + 1] == '\n') ? 2 : 1;
            found.push_back({false, LINE_BREAK});
        } else if (c == '\\') {
            // A lone trailing backslash has no code byte to take.
            if (size - i < 2) throw RandomizerException("Textbox ends with an incomplete escape");
            std::size_t length = 2;
            if (source[i + 1] == 'W') {
                if (size - i < 3 || !is_digit(source[i + 2])) {
                    throw RandomizerException("Textbox wait requires one digit");
                }
                length = 3;
            } else if (source[i + 1] == '0') {
                // A choice token runs to the first "\Y" after it, so any codes inside it stay in
                // that one token and are never wrapped.
                const std::size_t close = source.find("\\Y", i + 2);
                if (close == std::string::npos) throw RandomizerException("Textbox choice requires closing \\Y");
                length = close + 2 - i;
            }
            found.push_back({false, source.substr(i, length)});
            i += length;
        } else {
            std::size_t end = i;
            while (end < size && !ends_word(source[end])) ++end;
            found.push_back({true, source.substr(i, end - i)});
            i = end;
        }
    }
    // Tokens are replaced only after the whole source has parsed, so a malformed code leaves them
    // as they were.
    tokens = std::move(found);
}

void Textbox::line_break() {
    // box_lines counts the breaks already made: 0 gives "\N" and 1, 1 gives "\N" and 2, and 2
    // gives "\A" and 0, so a box never shows a fourth line.
    if (box_lines + 1 >= LINES_PER_BOX) {
        output += BOX_BREAK;
        box_lines = 0;
    } else {
        output += LINE_BREAK;
        ++box_lines;
    }
    line_width = 0;
}

void Textbox::place_word(const std::string& word) {
    const std::uint64_t width = word_width(word);
    // After a word, the new word needs a space before it. With line_width 480 and a 15-wide word,
    // it fits only if the space is at most 5 wide; otherwise the third branch breaks and starts
    // the line with the word, dropping the space.
    if (after_word && line_width + SPACE_WIDTH + width <= LINE_WIDTH) {
        output += ' ';
        output += word;
        line_width = static_cast<std::uint16_t>(line_width + SPACE_WIDTH + width);
    } else if (!after_word && line_width + width <= LINE_WIDTH) {
        output += word;
        line_width = static_cast<std::uint16_t>(line_width + width);
    } else if (width <= LINE_WIDTH) {
        line_break();
        output += word;
        line_width = static_cast<std::uint16_t>(width);
    } else {
        // Wider than a whole line: cut it wherever the line is full.
        if (line_width != 0) line_break();
        for (const char c : word) {
            const std::uint32_t glyph = glyph_width(static_cast<unsigned char>(c));
            if (line_width + glyph > LINE_WIDTH) line_break();
            output += c;
            line_width = static_cast<std::uint16_t>(line_width + glyph);
        }
    }
    after_word = true;
}

std::string Textbox::format() {
    // Later calls return the cached text without tokenizing again.
    if (formatted_) return output;
    tokenize();
    for (const Token& token : tokens) {
        if (token.word) {
            place_word(token.text);
        } else if (token.text == BOX_BREAK) {
            // An explicit box break resets the counts so the next box gets its full three lines.
            output += BOX_BREAK;
            box_lines = 0;
            line_width = 0;
            after_word = false;
        } else if (token.text == LINE_BREAK) {
            line_break();
            after_word = false;
        } else {
            // after_word is cleared, so the next word follows the code with no space.
            output += token.text;
            after_word = false;
        }
    }
    formatted_ = true;
    return output;
}

}  // namespace kelmora
