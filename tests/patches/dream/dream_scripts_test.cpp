/*
 * Checks the byte scripts emitted for dream prompts and door effects, and the text slot allocator
 * they draw on. context_with builds a map whose section 6 is a text table of TEXT_SLOT_COUNT
 * two-byte offsets followed by the texts, so allocate_text_slot judges each slot by its offset,
 * its text and slotsInUse. A prompt script claims a slot for each prompt text and for each
 * requirement text, and records them in slotsInUse, which the tests read back afterwards. The slot
 * tests pin down what counts as free, where appended text goes and when the table's offsets run
 * out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gamefiles/map_header.hpp"
#include "gamefiles/textbox.hpp"
#include "patches/dream/dream_scripts.hpp"
#include "patches/dream/text_slots.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

// A map whose text table holds the texts, one per slot, the rest of the 128
// slots holding texts of their own; `size` pads the table's block.
TextSlotContext context_with(const std::vector<std::string>& texts, std::set<std::uint32_t> in_use = {},
                             std::uint32_t size = 0) {
    // Filling the remaining slots with texts of their own keeps every slot past the given ones
    // from counting as free.
    std::vector<std::string> all = texts;
    while (all.size() < TEXT_SLOT_COUNT) all.push_back("Taken " + std::to_string(all.size()));
    TextSlotContext context;
    // Only section 6 has content; the six sections before it are empty.
    context.mapBytes = testing::make_map({{}, {}, {}, {}, {}, {}, testing::make_room_texts(all, size)});
    context.mapSections = parse_map_header(context.mapBytes);
    context.slotsInUse = std::move(in_use);
    return context;
}

// Section 6 holds the text table, and the slot offsets are relative to its start.
std::uint32_t text_table(const TextSlotContext& context) { return context.mapSections.offsets[6]; }

void set_slot_offset(TextSlotContext& context, std::uint32_t slot, std::uint32_t offset) {
    // Each slot's offset takes two bytes at the start of the table, so slot 1's offset sits at
    // table + 2.
    context.mapBytes.set_word(text_table(context) + 2 * slot, offset);
}

// Slots 0 to 2 in use, 3 to 5 free.
TextSlotContext worked_example_context() {
    // Slots 3 and 5 are empty and slot 4 holds "#Disuse", so all three are free and are handed out
    // in the order 3, 4, 5.
    return context_with({"One", "Two", "Three", "", "#Disuse", ""}, {0, 1, 2});
}

DreamPromptEntry worked_example_entry() {
    DreamPromptEntry entry;
    entry.promptText = "Enter Wendell's nightmare?";
    entry.requirementText = "Wendell is lost in a nightmare.";
    entry.requirementGroups = {{12, 13}, {20}};
    entry.gateMap = 44;
    entry.warpArgs = {6, 58, 4, 4, 73};
    return entry;
}

TEST(DreamScripts, PromptScriptWithRequirements) {
    TextSlotContext context = worked_example_context();
    // The prompt and the requirement text take slots 3 and 4, the lowest free ones.
    const ByteArray script = emit_dream_prompt_script(5, 33, {worked_example_entry()}, context);
    EXPECT_EQ(script, (ByteArray{0x00, 0x3B, 0x05, 0x05, 0x21, 0x21, 0x00, 0xFF, 0x04, 0x57, 0x00, 0x6E, 0x04, 0xF4,
                                 0xFF, 0x2F, 0x00, 0x10, 0x00, 0x04, 0xED, 0xFF, 0x10, 0x1A, 0x00, 0x83, 0x0C, 0x01,
                                 0x03, 0x0C, 0x00, 0x83, 0x0D, 0x01, 0x03, 0x06, 0x00, 0x02, 0x2A, 0x00, 0x83, 0x14,
                                 0x01, 0x03, 0x06, 0x00, 0x02, 0x21, 0x00, 0x06, 0xDE, 0x83, 0x0D, 0x83, 0x01, 0x50,
                                 0x04, 0x36, 0xDE, 0x83, 0x06, 0xDE, 0x83, 0x44, 0x51, 0x39, 0x04, 0x11, 0x00, 0x11,
                                 0x53, 0x2C, 0x00, 0x06, 0x3A, 0x04, 0x04, 0x49, 0xFF, 0x0D, 0x84, 0x00, 0x39, 0x11,
                                 0x00, 0x2F, 0x00, 0x10, 0x00, 0x03, 0xFB, 0xFF, 0x02, 0xA4, 0xFF, 0xFF}));
    EXPECT_EQ(script.size(), 96u);
    EXPECT_EQ(context.slotsInUse, (std::set<std::uint32_t>{0, 1, 2, 3, 4}));
}

TEST(DreamScripts, PromptScriptWithoutRequirements) {
    TextSlotContext context = worked_example_context();
    DreamPromptEntry entry = worked_example_entry();
    // Without requirements only the prompt text needs a slot, so slot 4 stays free and the script
    // is 68 bytes instead of 96.
    entry.requirementGroups.clear();
    entry.requirementText.clear();
    const ByteArray script = emit_dream_prompt_script(5, 33, {entry}, context);
    EXPECT_EQ(script, (ByteArray{0x00, 0x3B, 0x05, 0x05, 0x21, 0x21, 0x00, 0xFF, 0x04, 0x3B, 0x00, 0x6E, 0x04, 0xF4,
                                 0xFF, 0x2F, 0x00, 0x10, 0x00, 0x04, 0xED, 0xFF, 0x10, 0x1A, 0x00, 0x06, 0xDE, 0x83,
                                 0x0D, 0x83, 0x01, 0x50, 0x04, 0x36, 0xDE, 0x83, 0x06, 0xDE, 0x83, 0x44, 0x51, 0x39,
                                 0x04, 0x0D, 0x00, 0x11, 0x53, 0x2C, 0x00, 0x06, 0x3A, 0x04, 0x04, 0x49, 0xFF, 0x11,
                                 0x00, 0x2F, 0x00, 0x10, 0x00, 0x03, 0xFB, 0xFF, 0x02, 0xC0, 0xFF, 0xFF}));
    EXPECT_EQ(context.slotsInUse, (std::set<std::uint32_t>{0, 1, 2, 3}));
}

// Not entering the first dream leads on to the second dream's tests.
TEST(DreamScripts, PromptScriptOfADoorWithTwoDreams) {
    TextSlotContext context = worked_example_context();
    DreamPromptEntry first = worked_example_entry();
    first.requirementGroups.clear();
    first.requirementText.clear();
    DreamPromptEntry second = worked_example_entry();
    // The second dream keeps its requirement text and gets a single requirement group and another
    // gate map.
    second.requirementGroups = {{7}};
    second.gateMap = 109;
    const ByteArray script = emit_dream_prompt_script(5, 33, {first, second}, context);
    // The first block's choice jump, after its prompt.
    EXPECT_EQ(script.slice(39, 45), (ByteArray{0x44, 0x51, 0x39, 0x04, 0x0D, 0x00}));
    EXPECT_EQ(script.slice(55, 58), (ByteArray{0x83, 0x07, 0x01}));
    EXPECT_EQ(script.slice(67, 70), (ByteArray{0x0D, 0x84, 0x01}));  // the second prompt's slot
    // The first dream's prompt takes slot 3, and the second dream's prompt and requirement texts
    // take 4 and 5.
    EXPECT_EQ(context.slotsInUse, (std::set<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // The jump at 8 leaves through the closing end byte.
    EXPECT_EQ(8u + script.get_word(9), script.size() - 1);
}

TEST(DreamScripts, DoorEffectScript) {
    // One list of requirement groups per dream behind the door. Adding a second dream with no
    // requirements grows the script from 25 to 28 bytes.
    EXPECT_EQ(door_effect_script(5, 33, 2, {{{12}}}),
              (ByteArray{0x83, 0x0C, 0x01, 0x03, 0x06, 0x00, 0x02, 0x06, 0x00, 0x02, 0x07, 0x00, 0x00,
                         0x02, 0xF3, 0xFF, 0xA2, 0x05, 0x84, 0x00, 0x18, 0x02, 0x20, 0x00, 0xFF}));
    // The first dream's closing jump (at 6) lands on the second dream's jump
    // to the effect.
    EXPECT_EQ(door_effect_script(5, 33, 2, {{{12}}, {}}),
              (ByteArray{0x83, 0x0C, 0x01, 0x03, 0x06, 0x00, 0x02, 0x06, 0x00, 0x02, 0x0A, 0x00, 0x02, 0x07, 0x00,
                         0x00, 0x02, 0xF0, 0xFF, 0xA2, 0x05, 0x84, 0x00, 0x18, 0x02, 0x20, 0x00, 0xFF}));
}

TEST(DreamScripts, DoorEffectScriptOfTheTableDreamsBehindTheDoor) {
    // The table variant claims no text slots here, so an empty context is enough.
    TextSlotContext unused;
    const RequirementGroups crests{{62, 63, 64, 65, 66, 67, 68}};
    const auto all = [](const DreamDungeonEntry&) { return true; };
    const auto no_twins = [](const DreamDungeonEntry& dream) { return dream.key != "twins"; };
    // The filter picks which table dreams behind the door count. At (5,33) both are kept, and
    // dropping the "twins" entry removes the one that needs the group 62 to 68.
    EXPECT_EQ(emit_door_effect_script(all, false, 5, 33, 6, unused), door_effect_script(5, 33, 6, {{}, crests}));
    EXPECT_EQ(emit_door_effect_script(no_twins, false, 5, 33, 6, unused), door_effect_script(5, 33, 6, {{}}));
    // Elene's gate asks for one pair of boots less with split boots.
    EXPECT_NE(emit_door_effect_script(all, true, 47, 35, 1, unused), emit_door_effect_script(all, false, 47, 35, 1, unused));
}

// Each case sets texts, slots in use and raw offsets, and names the slot that allocate_text_slot
// must return.
TEST(TextSlots, TheLowestFreeSlot) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::set<std::uint32_t> inUse;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> offsets;  // slot, raw offset
        std::uint32_t slot;
    };
    // A slot not in slotsInUse is free when its text is empty, exactly "#Disuse" (a leading \E is
    // also accepted), or when its offset is 0. Lowercase, the \G or \c escapes and a trailing
    // space do not count as free. Offsets under 256, from 0x8000 up, or past the map's end are
    // skipped.
    const std::vector<Case> cases{
        {"an empty text", {"Hi", ""}, {}, {}, 1},
        {"a slot in use is skipped even with a disuse text", {"#Disuse", "Hi", "\\E#Disuse"}, {0}, {}, 2},
        {"offset 0", {"Hi", "There"}, {}, {{1, 0}}, 1},
        {"disuse texts differing in case or letter are not free",
         {"#disuse", "\\G#Disuse", "\\c#Disuse", "#Disuse "}, {}, {{4, 0}}, 4},
        {"offsets below 256, negative or past the map are not free", {"a", "b", "c", "d"}, {},
         {{0, 200}, {1, 0x8000}, {2, 0x7FF0}, {3, 0}}, 3},
    };
    for (const Case& test : cases) {
        TextSlotContext context = context_with(test.texts, test.inUse);
        for (const auto& [slot, offset] : test.offsets) set_slot_offset(context, slot, offset);
        // The suffix is empty here; only the returned slot matters.
        EXPECT_EQ(allocate_text_slot(context, "Go", ""), test.slot) << test.what;
    }
}

// The slot table takes the first 256 bytes: an offset of 255 points into it
// and never gives a free slot, one of 256 is the first that can. Both point
// at a NUL byte here, an empty text.
TEST(TextSlots, TheFirstOffsetPastTheSlotTableIs256) {
    TextSlotContext context = context_with({"a", "b", ""});
    // NULs at both targets make both texts empty, so only the offset decides.
    context.mapBytes.set_byte(text_table(context) + 255, 0);
    context.mapBytes.set_byte(text_table(context) + 256, 0);
    set_slot_offset(context, 0, 255);
    set_slot_offset(context, 1, 256);
    // Slot 0's offset of 255 lies inside the 128 × 2 = 256-byte slot table; slot 1's offset of 256
    // is the first past it.
    EXPECT_EQ(allocate_text_slot(context, "Go", ""), 1u);
}

TEST(TextSlots, AppendsTheFormattedTextWithItsSuffix) {
    TextSlotContext context = context_with({"Hi", ""});
    const ByteArray before = context.mapBytes;
    const std::string text =
        "Giles is lost in a nightmare, but you are not ready to enter it. You need Iron Flail or Steel Flail and Bomb.";
    const std::string formatted = Textbox(text).format();
    // Formatting must alter the text, or the test could not tell the formatted text from the raw
    // one.
    ASSERT_NE(formatted, text);
    EXPECT_EQ(allocate_text_slot(context, text, "\\0990\\Y"), 1u);
    // The new text starts at the old end of the map, and the slot stores that position relative to
    // the table.
    const auto offset = static_cast<std::uint32_t>(before.size()) - text_table(context);
    EXPECT_EQ(context.mapBytes.get_word(text_table(context) + 2), offset);
    EXPECT_EQ(context.mapBytes.slice(0, static_cast<std::uint32_t>(before.size())).size(), before.size());
    const std::string added(context.mapBytes.begin() + static_cast<std::ptrdiff_t>(before.size()), context.mapBytes.end());
    // The appended bytes are the formatted text, then the suffix unformatted, then a closing NUL.
    EXPECT_EQ(added, formatted + "\\0990\\Y" + std::string(1, '\0'));
    EXPECT_TRUE(context.slotsInUse.contains(1));
}

TEST(TextSlots, Failures) {
    std::vector<std::string> all;
    // Even slots hold text and odd ones are empty but in use, so no slot is free.
    for (std::uint32_t i = 0; i < TEXT_SLOT_COUNT; ++i) all.push_back(i % 2 == 0 ? "Own" : "");
    std::set<std::uint32_t> odd;
    for (std::uint32_t i = 1; i < TEXT_SLOT_COUNT; i += 2) odd.insert(i);
    TextSlotContext full = context_with(all, odd);
    const ByteArray before = full.mapBytes;
    EXPECT_EQ(randomizer_error([&] { allocate_text_slot(full, "Go", ""); }), "Dream prompt: no unused text slot");
    // A failed allocation leaves the map as it was.
    EXPECT_EQ(full.mapBytes, before);

    // The text's NUL at 0x7FFE from the start of the text table fits; one
    // byte further does not.
    for (const std::uint32_t length : {14u, 15u}) {
        // The table block is 0x7FF0 bytes, so a text appended there puts its NUL at 0x7FF0 +
        // length: 0x7FFE for 14 letters and 0x7FFF for 15.
        TextSlotContext context = context_with({""}, {}, 0x7FF0);
        ASSERT_EQ(context.mapBytes.size() - text_table(context), 0x7FF0u);
        const ByteArray unchanged = context.mapBytes;
        const std::string message =
            randomizer_error([&] { allocate_text_slot(context, std::string(length, 'A'), ""); });
        if (length == 14) {
            EXPECT_EQ(message, "");
            // 0x7FF0 + 14 letters + 1 NUL = 0x7FFF bytes from the table start.
            EXPECT_EQ(context.mapBytes.size() - text_table(context), 0x7FFFu);
        } else {
            EXPECT_EQ(message, "Dream prompt: text signed pointer capacity");
            // The rejected text is not appended and no slot offset changes.
            EXPECT_EQ(context.mapBytes, unchanged);
        }
    }
}

}  // namespace
}  // namespace kelmora
