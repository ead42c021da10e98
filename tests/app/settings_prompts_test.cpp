/*
 * Tests the two console prompts, one for the mode and one for instant dialogue text. Each prompt
 * gets a string stream as its input and another stream that captures what it writes. The tests
 * check the answer it returns and the full transcript it wrote. They also check the message it
 * throws when input runs out before an accepted answer.
 */
#include "app/settings_prompts.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"

namespace kelmora {
namespace {

const std::string MODE_QUESTION = "Mode: Classic or Nightmare? (C/N): ";
const std::string MODE_AGAIN = "Please enter C (Classic) or N (Nightmare).\n";
const std::string INSTANT_QUESTION = "Instant dialogue text? (Y/N, Enter=Y): ";
const std::string INSTANT_AGAIN = "Please enter Y or N.\n";

// One prompt run: the text given as input, the answer the prompt must return, and everything it
// must have written, with every retry included.
struct PromptCase {
    std::string input;
    bool answer;
    std::string output;
};

template <typename Prompt>
void expect_answers(Prompt prompt, const std::vector<PromptCase>& cases) {
    // Each case gets new streams, so no leftover input or output carries over from the case
    // before.
    for (const PromptCase& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out;
        EXPECT_EQ(prompt(in, out), c.answer) << c.input;
        // Comparing the whole output shows the retries: for "x\nc\n" the prompt writes the
        // question, the retry line and the question again, then returns false.
        EXPECT_EQ(out.str(), c.output) << c.input;
    }
}

// Returns the text of the RandomizerException thrown by the prompt, or an empty string if the
// prompt returned normally, so that case fails the comparison in the test.
template <typename Prompt>
std::string end_of_input_message(Prompt prompt, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    try {
        prompt(in, out);
    } catch (const RandomizerException& e) {
        return e.what();
    }
    return "";
}

// Answers are case-insensitive and trimmed of blanks and a carriage return, and the full words
// count as well as the letters. A word like "night", which is neither a letter nor a full word, is
// refused.
TEST(PromptMode, AcceptsTheModeWordsAndAsksAgainOtherwise) {
    expect_answers(prompt_mode,
                   {
                       {"c\n", false, MODE_QUESTION},
                       {"Classic\n", false, MODE_QUESTION},
                       {"  n  \n", true, MODE_QUESTION},
                       {"NIGHTMARE\r\n", true, MODE_QUESTION},
                       {"N", true, MODE_QUESTION},  // a last line without its line feed
                       {"x\nc\n", false, MODE_QUESTION + MODE_AGAIN + MODE_QUESTION},
                       {"\nnight\nn\n", true, MODE_QUESTION + MODE_AGAIN + MODE_QUESTION + MODE_AGAIN + MODE_QUESTION},
                   });
}

TEST(PromptMode, EndOfInputCancelsTheGeneration) {
    const std::string message = "No mode selection received; generation cancelled";
    EXPECT_EQ(end_of_input_message(prompt_mode, ""), message);
    // Input that runs out after a refused answer cancels the same way as input that is empty from
    // the start.
    EXPECT_EQ(end_of_input_message(prompt_mode, "x\n"), message);
}

// A line that is empty after trimming means yes; only the single letters Y and N are accepted, so
// "yes" is refused.
TEST(PromptInstantText, EmptyMeansYesAndOneLetterAnswers) {
    expect_answers(prompt_instant_text, {
                                            {"\n", true, INSTANT_QUESTION},
                                            {" \t\r\n", true, INSTANT_QUESTION},
                                            {"y\n", true, INSTANT_QUESTION},
                                            {" N \n", false, INSTANT_QUESTION},
                                            {"n", false, INSTANT_QUESTION},
                                            {"yes\nN\n", false, INSTANT_QUESTION + INSTANT_AGAIN + INSTANT_QUESTION},
                                            // a vertical tab is not one of the blanks around the letter
                                            {"\vn\ny\n", true, INSTANT_QUESTION + INSTANT_AGAIN + INSTANT_QUESTION},
                                        });
}

TEST(PromptInstantText, EndOfInputCancelsTheGeneration) {
    const std::string message = "No instant text selection received; generation cancelled";
    EXPECT_EQ(end_of_input_message(prompt_instant_text, ""), message);
    EXPECT_EQ(end_of_input_message(prompt_instant_text, "maybe\n"), message);
}

}  // namespace
}  // namespace kelmora
