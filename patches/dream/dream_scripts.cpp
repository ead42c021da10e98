/*
 * Builds map-script bytecode for the village's dream doors. Script is a growing byte buffer. A
 * forward jump is written with a placeholder and gets its distance once the target position is
 * known. emit_dream_prompt_script writes a loop that waits on a door square and then offers each
 * given dream's prompt in turn. emit_door_effect_script writes a loop that re-tests the dreams
 * behind one door until any of them has its requirements met, and then performs the door effect.
 * Both scripts use requirement_tests to turn groups of items into chains of tests.
 */
#include "patches/dream/dream_scripts.hpp"

#include <string_view>

#include "patches/dream/dream_village_checks.hpp"
#include "patches/dream/text_slots.hpp"
#include "world/dream_tables.hpp"

namespace kelmora {

namespace {

// Instructions of the scripts.
constexpr std::uint8_t LOOP_POINT = 0x00;
constexpr std::uint8_t JUMP = 0x02;
constexpr std::uint8_t JUMP_IF = 0x03;
constexpr std::uint8_t JUMP_UNLESS = 0x04;
constexpr std::uint8_t TEXT = 0x0D;
constexpr std::uint8_t PROMPT_OPENING = 0x10;
constexpr std::uint8_t BEFORE_WARP = 0x11;
constexpr std::uint8_t WARP = 0x53;
constexpr std::uint8_t ITEM_TEST = 0x83;
constexpr std::uint8_t END = 0xFF;
constexpr std::uint8_t TEXT_SLOT_MARK = 0x80;

// The choice code after the question: "\%04u\Y" of 990.
constexpr std::string_view CHOICE_CODE = "\\0990\\Y";

// A script being written, with jumps whose distance is set once the target
// is known.
class Script : public ByteArray {
public:
    // The position the next byte will take.
    std::uint32_t here() const { return static_cast<std::uint32_t>(size()); }

    void add(std::initializer_list<std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) add_byte(byte);
    }
    // A jump whose target comes later; returns its position for land().
    std::uint32_t jump(std::uint8_t opcode) {
        const std::uint32_t position = here();
        // The two zero bytes are the placeholder that land() overwrites.
        add({opcode, 0, 0});
        return position;
    }
    // The distance is counted from the jump's opcode byte. For a backward target the unsigned
    // difference wraps, e.g. a jump at 30 back to 0 gives 2^32 - 30.
    void land(std::uint32_t jump, std::uint32_t target) { set_word(jump + 1, target - jump); }
    void land_here(std::uint32_t jump_position) { land(jump_position, here()); }
    // A jump to a known target.
    void jump_to(std::uint8_t opcode, std::uint32_t target) { land(jump(opcode), target); }
    // A test that waits: 2F 00 10 00.
    void wait_test() { add({0x2F, 0x00, 0x10, 0x00}); }
};

// For each group, the item tests, each jumping past the group's closing
// jump when the item is held, and the closing jump, which the caller lands
// where the requirements are not met. Falls through when every group is
// met. Returns the closing jumps.
std::vector<std::uint32_t> requirement_tests(Script& script, const RequirementGroups& groups) {
    // An item group is met when any one of its items is held, and every group must be met. With
    // groups {{5, 6}, {9}}: holding 5 or 6 jumps past the first closing jump, and then item 9 is
    // tested.
    std::vector<std::uint32_t> closing_jumps;
    for (const std::vector<std::uint32_t>& group : groups) {
        std::vector<std::uint32_t> held;
        for (const std::uint32_t item : group) {
            script.add({ITEM_TEST, static_cast<std::uint8_t>(item), 0x01});
            held.push_back(script.jump(JUMP_IF));
        }
        closing_jumps.push_back(script.jump(JUMP));
        // The held-item jumps land just past this group's closing jump, at the next group's tests.
        for (const std::uint32_t jump : held) script.land_here(jump);
    }
    return closing_jumps;
}

void prompt_entry_block(Script& script, const DreamPromptEntry& entry, TextSlotContext& context) {
    const std::uint32_t prompt = allocate_text_slot(context, entry.promptText, std::string(CHOICE_CODE));
    const bool refuses = !entry.requirementText.empty();
    // A refusal slot is allocated only for a non-empty requirement text; otherwise 0 stands in and
    // is never written.
    const std::uint32_t refusal = refuses ? allocate_text_slot(context, entry.requirementText, "") : 0;

    const std::vector<std::uint32_t> missing = requirement_tests(script, entry.requirementGroups);
    script.add({0x06, 0xDE, 0x83});
    // The slot number is written with the TEXT_SLOT_MARK bit set.
    script.add({TEXT, static_cast<std::uint8_t>(prompt | TEXT_SLOT_MARK), 0x01, 0x50, 0x04});
    script.add({0x36, 0xDE, 0x83, 0x06, 0xDE, 0x83});
    script.add({0x44, 0x51, 0x39});
    // A declined choice jumps past the warp and the refusal text, to the next entry's block.
    const std::uint32_t declined = script.jump(JUMP_UNLESS);
    // An accepted choice warps to the gate map with the entry's argument bytes and ends the script
    // there.
    script.add({BEFORE_WARP, WARP});
    script.add_word(entry.gateMap);
    for (const std::uint32_t argument : entry.warpArgs) script.add_byte(argument);
    script.add_byte(END);
    // Unmet requirements land here and show the refusal text, if there is one, before falling
    // through to the next entry like a declined choice.
    for (const std::uint32_t jump : missing) script.land_here(jump);
    if (refuses) script.add({TEXT, static_cast<std::uint8_t>(refusal | TEXT_SLOT_MARK), 0x00, 0x39});
    script.land_here(declined);
}

}  // namespace

ByteArray emit_dream_prompt_script(std::uint8_t door_x, std::uint8_t door_y,
                                   const std::vector<DreamPromptEntry>& entries, TextSlotContext& context) {
    Script script;
    const std::uint32_t start = script.here();
    // The door's x and y are each written twice.
    script.add({LOOP_POINT, 0x3B, door_x, door_x, door_y, door_y, 0x00, 0xFF});
    // When this test fails, the jump goes to the script's final END.
    const std::uint32_t off_square = script.jump(JUMP_UNLESS);
    script.add({0x6E});
    // Both later failed tests jump back to the start, re-running the loop point.
    script.jump_to(JUMP_UNLESS, start);
    script.wait_test();
    script.jump_to(JUMP_UNLESS, start);
    script.add({PROMPT_OPENING, 0x1A, 0x00});

    // The entries are offered in order; the first one accepted warps and ends the script.
    for (const DreamPromptEntry& entry : entries) prompt_entry_block(script, entry, context);

    // After every entry has been declined or refused, the script waits while the wait test holds
    // and then starts over.
    script.add({BEFORE_WARP});
    const std::uint32_t waiting = script.here();
    script.add({LOOP_POINT});
    script.wait_test();
    script.jump_to(JUMP_IF, waiting);
    script.jump_to(JUMP, start);
    script.land_here(off_square);
    script.add({END});
    return script;
}

ByteArray door_effect_script(std::uint8_t door_x, std::uint8_t door_y, std::uint8_t tile_byte,
                             const std::vector<RequirementGroups>& dreams) {
    Script script;
    const std::uint32_t start = script.here();
    std::vector<std::uint32_t> met;
    // Each dream's met jump leads to the door effect, and its unmet jumps lead to the next dream's
    // tests.
    for (const RequirementGroups& groups : dreams) {
        const std::vector<std::uint32_t> missing = requirement_tests(script, groups);
        met.push_back(script.jump(JUMP));
        for (const std::uint32_t jump : missing) script.land_here(jump);
    }
    // When no dream is met, the script loops back to re-test. With no dreams at all, the script is
    // only this loop and the effect bytes after it are never reached.
    script.add({LOOP_POINT});
    script.jump_to(JUMP, start);
    for (const std::uint32_t jump : met) script.land_here(jump);
    script.add({DOOR_EFFECT_OPCODE, DOOR_EFFECT_KIND});
    script.add_word(door_effect_x(door_x));
    script.add_word(door_effect_y(door_y));
    // The third word is the tile byte times 16, e.g. tile 3 gives 48.
    script.add_word(tile_byte * 16u);
    script.add({END});
    return script;
}

ByteArray emit_door_effect_script(const std::function<bool(const DreamDungeonEntry&)>& is_dream_enabled,
                                  bool split_boots, std::uint8_t door_x, std::uint8_t door_y, std::uint8_t tile_byte,
                                  TextSlotContext&) {
    std::vector<RequirementGroups> dreams;
    for (const DreamDungeonEntry& dream : dream_dungeon_entries()) {
        // Only enabled dreams at this exact door are taken, so door 33, 244 can carry the
        // requirement groups of both Wendell's and the twins' dreams.
        if (dream.doorX != door_x || dream.doorY != door_y || !is_dream_enabled(dream)) continue;
        dreams.push_back(dream_gate_destinations(dream.gateMap, split_boots));
    }
    return door_effect_script(door_x, door_y, tile_byte, dreams);
}

}  // namespace kelmora
