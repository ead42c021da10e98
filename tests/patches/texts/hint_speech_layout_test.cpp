#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/textbox.hpp"
#include "patches/texts/hint_speeches.hpp"
#include "patches/texts/hint_texts.hpp"
#include "support/fixture_generation.hpp"
#include "world/hint_source.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

// One text box of a formatted message: its lines, each the numbers of the
// words on it (counted from the message's first word), and whether it
// starts where the message itself breaks (its start, a box break or a line
// break that the full box turned into a box break) rather than inside a
// line of the message that ran out of room.
struct Box {
    bool openedByText = true;
    std::vector<std::vector<std::size_t>> lines{{}};
};

std::vector<Textbox::Token> tokens_of(const std::string& text) {
    Textbox box(text);
    box.tokenize();
    return box.tokens;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    for (const Textbox::Token& token : tokens_of(text)) {
        if (token.word) words.push_back(token.text);
    }
    return words;
}

// The boxes of the message as the Textbox formats it.
std::vector<Box> boxes_of(const std::string& message) {
    // Words before each box or line break of the message itself.
    std::multiset<std::size_t> text_breaks;
    std::size_t words = 0;
    for (const Textbox::Token& token : tokens_of(message)) {
        if (token.word) ++words;
        if (token.text == "\\A" || token.text == "\\N") text_breaks.insert(words);
    }
    std::vector<Box> boxes(1);
    words = 0;
    for (const Textbox::Token& token : tokens_of(Textbox(message).format())) {
        if (token.word) {
            boxes.back().lines.back().push_back(words++);
            continue;
        }
        if (token.text != "\\A" && token.text != "\\N") continue;
        const auto text_break = text_breaks.find(words);
        const bool by_text = text_break != text_breaks.end();
        if (by_text) text_breaks.erase(text_break);
        if (token.text == "\\N") {
            boxes.back().lines.emplace_back();
        } else {
            boxes.push_back({by_text, {{}}});
        }
    }
    return boxes;
}

// The faults of a speech's layout in the message that it leads into: a box
// of the speech that starts inside a line of the text, and a line of the
// speech that holds a lone word, unless it is the last line of a box that
// ends where the text breaks or ends.
std::vector<std::string> layout_faults(std::string_view speech, const std::string& message) {
    const std::size_t speech_words = words_of(std::string(speech)).size();
    const std::vector<std::string> words = words_of(message);
    const std::vector<Box> boxes = boxes_of(message);
    std::vector<std::string> faults;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const Box& box = boxes[b];
        const auto of_speech = [&](const std::vector<std::size_t>& line) {
            return !line.empty() && line.front() < speech_words;
        };
        if (std::none_of(box.lines.begin(), box.lines.end(), of_speech)) continue;
        if (!box.openedByText) faults.push_back("box " + std::to_string(b) + " starts inside a line");
        const bool ended_by_text = b + 1 == boxes.size() || boxes[b + 1].openedByText;
        for (std::size_t l = 0; l < box.lines.size(); ++l) {
            const std::vector<std::size_t>& line = box.lines[l];
            if (!of_speech(line) || line.size() != 1) continue;
            if (l + 1 == box.lines.size() && ended_by_text) continue;
            faults.push_back("line " + std::to_string(l) + " of box " + std::to_string(b) + " holds only \"" +
                             words[line.front()] + "\"");
        }
    }
    return faults;
}

// Hints as the generation words them, with the names of the game's items
// and regions: the narrowest and the widest it can give, and typical ones;
// the empty hint stands for the shortest message of all.
const std::vector<std::string> REPRESENTATIVE_HINTS{
    "",
    "Bomb can be found in Inoa",
    "something useful lies in Magyscar",
    "Fire Wand can be found in an unknown place",
    "nothing of interest can be found near Nava's cabin",
    "Merman Boots can be found near the Great Tree",
    "Sapphire Crest can be found in ruins north of Fire Manor",
    "Sapphire Crest can be found in the Underground Waterway",
    "nothing of interest can be found in the Underground Waterway",
};

// Hints that the generation gives over the fixture world.
std::set<std::string> generated_hints() {
    std::set<std::string> hints;
    for (const char* mode : {"--mode=classic", "--mode=nightmare"}) {
        for (const std::uint32_t seed : {1u, 42u, 2024u}) {
            testing::FixtureRun run({mode}, seed);
            EXPECT_EQ(run.failure, "") << mode << " " << seed;
            run.randomize();
            for (const auto& [key, source] : run.reader.world.hintSources) hints.insert(source->text);
        }
    }
    return hints;
}

// Every box and line that a speech fills reads whole with every hint: no
// box of it spills over and no line of it holds a lone word, but the last
// line of a box that the text ends.
TEST(HintSpeechLayout, SpeechesReadWholeWithEveryHint) {
    std::vector<std::string> hints = REPRESENTATIVE_HINTS;
    for (const std::string& hint : generated_hints()) hints.push_back(hint);
    ASSERT_GT(hints.size(), REPRESENTATIVE_HINTS.size());

    const std::string_view speeches[] = {JEAL_SPEECH, VUL_SPEECH, UMA_SPEECH, STENIA_SPEECH, NAVA_SPEECH};
    for (const std::string_view speech : speeches) {
        const auto row = std::find_if(std::begin(HINT_TEXTS), std::end(HINT_TEXTS),
                                      [&](const HintText& text) { return text.text == speech; });
        ASSERT_NE(row, std::end(HINT_TEXTS)) << speech;
        // Each fault found, with the first formatted message that shows it.
        std::map<std::string, std::string> faults;
        for (const std::string& hint : hints) {
            const std::string message = std::string(speech) + hint + std::string(row->closing);
            for (const std::string& fault : layout_faults(speech, message)) {
                faults.emplace(fault, Textbox(message).format());
            }
        }
        for (const auto& [fault, formatted] : faults) ADD_FAILURE() << fault << " in " << formatted;
    }
}

}  // namespace
}  // namespace kelmora
