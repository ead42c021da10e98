/*
 * Asks the console questions for the mode and for instant text. Each question repeats until
 * parse_mode or parse_yes_no accepts the line, and throws RandomizerException when the input ends.
 */
#include "app/settings_prompts.hpp"

#include <istream>
#include <ostream>
#include <string>

#include "app/setting_words.hpp"
#include "base/randomizer_exception.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace {

// Prints the question and reads one line; the end of the input throws with
// the message.
std::string ask(std::istream& in, std::ostream& out, const char* question, const char* end_of_input) {
    // Flushed so the question is shown before getline blocks, even when out is buffered.
    out << question << std::flush;
    std::string line;
    // getline fails at end of input or on a stream error; throwing there keeps the loops below
    // from asking forever.
    if (!std::getline(in, line)) throw RandomizerException(end_of_input);
    return line;
}

}  // namespace

bool prompt_mode(std::istream& in, std::ostream& out) {
    for (;;) {
        const std::string line =
            ask(in, out, "Mode: Classic or Nightmare? (C/N): ", "No mode selection received; generation cancelled");
        if (const std::optional<bool> nightmare = parse_mode(line)) return *nightmare;
        out << "Please enter C (Classic) or N (Nightmare).\n";
    }
}

bool prompt_instant_text(std::istream& in, std::ostream& out) {
    for (;;) {
        const std::string line =
            ask(in, out,
                "Instant dialogue text? (Y/N, Enter=Y): ", "No instant text selection received; generation cancelled");
        // Blank is tested before parse_yes_no, so an empty or blank line (as ANSWER_BLANKS defines
        // it) means yes.
        if (strip(line, ANSWER_BLANKS).empty()) return true;
        if (const std::optional<bool> answer = parse_yes_no(line)) return *answer;
        out << "Please enter Y or N.\n";
    }
}

}  // namespace kelmora
