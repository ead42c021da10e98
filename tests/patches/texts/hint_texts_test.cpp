/*
 * Builds a dialogue archive with numbered lines in every slot that the hint-text patch writes,
 * gives each hint source a hint made from its key, applies the patch and reads the maps back. Each
 * hint slot must hold its lead-in, hint and closing formatted as one message. A few other slots
 * must get fixed texts, and every other slot must keep its line. Further tests cover the speeches'
 * shape, an empty hint and a hint that carries codes. The last test shows that a missing source or
 * slot stops the patch after earlier maps are written but before the failing map is.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/textbox.hpp"
#include "patches/texts/hint_speeches.hpp"
#include "patches/texts/patch_apply_hint_text.hpp"
#include "support/dialogue_archive.hpp"
#include "support/out_of_range_message.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using testing::FixtureMaps;
using testing::map_texts;

// The formatted message, line and box breaks included, is what each rewritten slot must hold.
std::string wrapped(const std::string& text) { return Textbox(text).format(); }

// Every map that the patch writes, with a stand-in text in each slot up to
// the last one it writes.
FixtureMaps stock_dialogue() {
    // Each pair is a map and its last slot, so {25, 37} yields 38 texts and {260, 0} a single one.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> last_slots{
        {25, 37}, {84, 59}, {17, 37}, {76, 11}, {325, 10}, {95, 7},  {329, 46},
        {30, 14}, {161, 95}, {153, 48}, {432, 36}, {260, 0}, {242, 0}, {61, 8}};
    FixtureMaps maps;
    for (const auto& [map, last] : last_slots) {
        maps[map].textBlockSize = 4096;
        for (std::uint32_t slot = 0; slot <= last; ++slot) {
            // Slot numbers make every line distinct, so any slot the patch overwrites shows up as
            // changed.
            maps[map].set_text(slot, "\\CStock line " + std::to_string(slot) + ".");
        }
    }
    return maps;
}

// The fixture world, each hint source holding the hint "hint of <key>".
struct HintedWorld {
    ItemTable items;
    // items is declared before world, so it is built first and is ready when world is constructed
    // from it.
    World world{items};

    HintedWorld() {
        // A hint made from its key shows in the output which source filled which slot.
        for (auto& [key, hint] : world.hintSources) hint->text = "hint of " + key;
    }

    void patch(BinaryFile& archive) { PatchApplyHintText().patch_data_file(archive, items, world); }
};

TEST(HintTexts, EachHintInItsCharactersMessage) {
    HintedWorld hinted;
    BinaryFile archive = testing::archive_with_maps(stock_dialogue());
    hinted.patch(archive);

    struct Message {
        std::uint32_t map;
        std::uint32_t slot;
        std::string key;
        std::string leadIn;
        std::string closing;
    };
    const std::string quote = "\"";
    const std::string jess = "\\CHello there, Kelmora! This morning, I heard something in town.\\AApparently, ";
    // Both Jess slots use the key "jess", so maps 260 and 242 get the same message.
    const std::vector<Message> messages{
        {25, 35, "lars_crypt", "\\CYou need to know... ", "."},
        {84, 59, "reptile_lair", std::string(JEAL_SPEECH), "."},
        {17, 37, "nirudes_lair", "\\CLord Nirude left a message for you with his dying breath: ", "."},
        {76, 11, "coastal_cave", std::string(VUL_SPEECH),
         ".\\NUse it well, Releaser\\W2you must recover the crests and beat Melzas!\\N"},
        {325, 10, "torla_mountain",
         "\\FUngh\\T\\W2\\T\\W2 You humans have grown so strong, too strong, during my long rest.\\A"
         "I learnt this during my sleep: ",
         ".\\AI need to go now, Releaser.\\AThis time,\\W2for eternity..."},
        {95, 7, "magyscar", std::string(UMA_SPEECH),
         quote + "\\AGo forth now, Releaser. Return the stolen Crests and destroy Melzas."},
        {329, 46, "coal_mine",
         "\\FWhat? You haven't found a Crest here?\\AWUKIKI! You remember what Lord Melzas said? " + quote,
         quote + "\\AGO and do not return without the remaining Crests! WUKIKI!" + quote},
        {30, 14, "ancient_shrine",
         "\\CYou are truly worthy of the power you possess. Your courage shall not go unrewarded.\\A"
         "You deserve to know these ancestral words: " + quote,
         quote},
        {161, 95, "fairy_pond", std::string(STENIA_SPEECH), "."},
        {153, 48, "great_tree",
         "\\EAhh! Furless one, you have come so far, but this is the end of your sad journey of self delusion.\\A"
         "Since you are going to die, I can tell you the missing piece in the puzzle...\\A",
         "!\\ABut it doesn't matter because now is the time where you DIE! WUKIKI!"},
        {432, 36, "nava_keep", std::string(NAVA_SPEECH), ".\\AI hope you make good use of it."},
        {260, 0, "jess", jess, ". Can you believe it?"},
        {242, 0, "jess", jess, ". Can you believe it?"},
    };
    for (const Message& m : messages) {
        // The expectation formats lead-in, hint and closing together, so wrapping may break lines
        // across the joins.
        EXPECT_EQ(map_texts(archive, m.map).at(m.slot), wrapped(m.leadIn + "hint of " + m.key + m.closing))
            << m.map << " " << m.slot;
    }
    // "jess" stands in both maps alike.
    EXPECT_EQ(map_texts(archive, 260).at(0), map_texts(archive, 242).at(0));

    struct Fixed {
        std::uint32_t map;
        std::uint32_t slot;
        std::string text;
    };
    // Slot 34 of map 432 is expected in formatted form, while the other three are expected with
    // the line breaks written into them.
    const std::vector<Fixed> fixed{
        {25, 37, "\\CGood luck on your quest."},
        {432, 32, "\\CIt's time you knew the truth about\\NMelzas. He is a ravenous monster\\Nfrom a distant star..."},
        {432, 34, wrapped("\\FKelmora, it's about time I get rid of you. I just hope it won't get too dirty...")},
        {61, 8,
         "\\B\\HEngine Room to the right\\N\\HTo start the engine, do the following:\\N\\HLeft, left, right, left"},
    };
    for (const Fixed& f : fixed) EXPECT_EQ(map_texts(archive, f.map).at(f.slot), f.text) << f.map << " " << f.slot;
    // The wrapped fixed text is broken into lines; the plain ones keep theirs.
    EXPECT_NE(map_texts(archive, 432).at(34).find("\\N"), std::string::npos);

    // Every other text stays.
    const FixtureMaps stock = stock_dialogue();
    // Counts slots that differ from stock. It must equal the 13 hint messages plus the 4 fixed
    // texts, so nothing else was touched.
    std::size_t changed = 0;
    for (const auto& [map, fixture] : stock) {
        const std::vector<std::string> texts = map_texts(archive, map);
        ASSERT_EQ(texts.size(), fixture.texts.size()) << map;
        for (std::size_t slot = 0; slot < texts.size(); ++slot) changed += texts[slot] != fixture.texts[slot] ? 1 : 0;
    }
    EXPECT_EQ(changed, messages.size() + fixed.size());
}

// The speeches are the game's voice within the shape of the stock ones:
// their length, opening code, box and line breaks and closing words.
TEST(HintTexts, SpeechesKeepTheShapeOfTheStockOnes) {
    // length is an upper bound on the speech's size. boxes counts "\A" breaks and lines counts
    // "\N" breaks.
    struct Shape {
        std::string_view speech;
        std::size_t length;
        std::string_view opening;
        std::size_t boxes;
        std::size_t lines;
        std::string_view ending;
    };
    const Shape shapes[] = {
        {JEAL_SPEECH, 392, "\\C", 4, 1, "Here is a hint to help you in your journey: "},
        {VUL_SPEECH, 293, "\\C", 4, 2, "Listen to my words as they will help you to find what you seek: \\A"},
        {UMA_SPEECH, 294, "\\C", 3, 0, "What they said might help you: \""},
        {STENIA_SPEECH, 298, "\\D", 3, 0, "Mark the words I am about to tell you: "},
        {NAVA_SPEECH, 261, "\\C", 3, 0, "You must know that "},
    };
    // Counts occurrences by restarting each search one character past the last match.
    const auto count = [](std::string_view text, std::string_view code) {
        std::size_t n = 0;
        for (std::size_t at = text.find(code); at != std::string_view::npos; at = text.find(code, at + 1)) ++n;
        return n;
    };
    for (const Shape& shape : shapes) {
        EXPECT_LE(shape.speech.size(), shape.length) << shape.ending;
        EXPECT_TRUE(shape.speech.starts_with(shape.opening)) << shape.ending;
        EXPECT_EQ(count(shape.speech, "\\A"), shape.boxes) << shape.ending;
        EXPECT_EQ(count(shape.speech, "\\N"), shape.lines) << shape.ending;
        EXPECT_TRUE(shape.speech.ends_with(shape.ending)) << shape.ending;
        // No other code than the opening one and the breaks.
        EXPECT_EQ(count(shape.speech, "\\"), 1 + shape.boxes + shape.lines) << shape.ending;
    }
}

TEST(HintTexts, EmptyHintAndCodesInTheHint) {
    HintedWorld hinted;
    // With an empty hint the message is just lead-in plus closing, so the lead-in's trailing space
    // stays before the final ".".
    hinted.world.hintSources.at("lars_crypt")->text = "";
    // In the expected text, formatting drops the spaces next to the hint's codes and adds a line
    // break after "for you".
    hinted.world.hintSources.at("nirudes_lair")->text = "the \\Hflail\\N lies east";
    BinaryFile archive = testing::archive_with_maps(stock_dialogue());
    hinted.patch(archive);
    // The lead-in and the closing, wrapped as one message.
    EXPECT_EQ(map_texts(archive, 25).at(35), "\\CYou need to know... .");
    // The hint's codes are wrapped with the rest; its line break counts.
    EXPECT_EQ(map_texts(archive, 17).at(37),
              "\\CLord Nirude left a message for you\\Nwith his dying breath: the\\Hflail\\Nlies east.");
}

TEST(HintTexts, AMissingHintSourceOrSlotStopsBeforeItsMapIsWritten) {
    FixtureMaps without_slot = stock_dialogue();
    without_slot[432].texts.resize(36);
    struct Case {
        const char* what;
        FixtureMaps maps;
        const char* missing_key;
        std::uint32_t failing_map;
        std::uint32_t written_map;
        std::string message;
    };
    const std::vector<Case> cases{
        {"hint source", stock_dialogue(), "coastal_cave", 76, 17, "map::at:  key not found"},
        {"slot", without_slot, "", 432, 153, "vector"},
    };
    for (const Case& c : cases) {
        HintedWorld hinted;
        hinted.world.hintSources.erase(c.missing_key);
        const BinaryFile stock = testing::archive_with_maps(c.maps);
        BinaryFile archive = stock;
        // The message must come from the failing lookup itself.
        EXPECT_EQ(out_of_range_message([&] { hinted.patch(archive); }), c.message) << c.what;
        // The earlier map has been written back, while the failing map keeps its stock texts.
        EXPECT_NE(map_texts(archive, c.written_map), map_texts(stock, c.written_map)) << c.what;
        EXPECT_EQ(map_texts(archive, c.failing_map), map_texts(stock, c.failing_map)) << c.what;
    }
}

}  // namespace
}  // namespace kelmora
