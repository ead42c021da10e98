/*
 * Tests the dream-dungeon patch on a fixture archive, along with the prompt and nightmare texts it
 * builds. DreamPass runs PatchDreamDungeon on a copy of the archive and keeps the stock copy for
 * comparison; Village reads back the village map's object section, its table-B roots, scripts and
 * the events added after the stock ones. The patch gives each enabled dream a prompt event at its
 * door and a door-effect event, clears door bits on the tiles, turns off the stock door effects
 * and retargets Meia's doorways. A disabled dream is left alone, and any failure leaves the
 * archive as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/dream/dream_dungeon_tables.hpp"
#include "patches/dream/dream_scripts.hpp"
#include "patches/dream/dream_texts.hpp"
#include "patches/dream/dream_village_checks.hpp"
#include "patches/dream/patch_dream_dungeon.hpp"
#include "support/changed_bytes.hpp"
#include "support/dream_village_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"
#include "world/dream_tables.hpp"

namespace kelmora {
namespace {

// A linear search over the dream table; a key that is not there throws std::logic_error.
const DreamDungeonEntry& dream(std::string_view key) {
    for (const DreamDungeonEntry& entry : dream_dungeon_entries()) {
        if (entry.key == key) return entry;
    }
    throw std::logic_error("no such dream");
}

TEST(DreamTexts, PromptTexts) {
    const std::vector<std::pair<std::string_view, std::string>> expected{
        {"wendell", "Enter Wendell's nightmare?"}, {"bonaire", "Enter Bonaire's nightmare?"},
        {"giles", "Enter Giles' nightmare?"},      {"kline", "Enter Kline's nightmare?"},
        {"twins", "Enter the twins' nightmare?"},  {"elene", "Enter Elene's nightmare?"},
        {"meia", "Enter Meia's dream?"},           {"olen", "Enter Olen's nightmare?"},
    };
    for (const auto& [key, text] : expected) EXPECT_EQ(build_dream_prompt_text(dream(key)), text) << key;
}

TEST(DreamTexts, NightmareTexts) {
    ItemTable items;
    // Items 1 to 6 are named A to F, so each item in a requirement group shows up as a single
    // letter.
    for (std::uint32_t id = 1; id <= 6; ++id) items.items[id].name = std::string(1, static_cast<char>('A' + id - 1));
    const std::string opening = " lost in a nightmare, but you are not ready to enter it. You need";
    EXPECT_EQ(build_nightmare_text(items, dream("bonaire"), {{1}}), "Bonaire is" + opening + " A.");
    // Items within a group are joined with "or"; groups are joined with ", " and a final " and ".
    EXPECT_EQ(build_nightmare_text(items, dream("giles"), {{1, 2}, {3}, {4, 5, 6}}),
              "Giles is" + opening + " A or B, C and D, E or F.");
    // Item 0x101 comes out under item 1's name, A.
    EXPECT_EQ(build_nightmare_text(items, dream("elene"), {{0x101}, {2}}), "Elene is" + opening + " A and B.");
    EXPECT_EQ(build_nightmare_text(items, dream("twins"), {{1, 2, 3}}), "The twins are" + opening + " A, B or C.");
}

// The village map's object section and its words.
struct Village {
    ByteArray section;
    std::array<std::uint32_t, 12> words{};

    // Reads the twelve header words of the village map's object section, as the script-insertion
    // tests do.
    explicit Village(const BinaryFile& archive) {
        section = extract_map_section(archive, INOA_MAP, MapHeader::OBJECT_SECTION);
        for (std::uint32_t i = 0; i < words.size(); ++i) words[i] = section.get_long(4 * i);
    }
    std::vector<std::uint32_t> table_b() const {
        std::vector<std::uint32_t> roots;
        for (std::uint32_t p = words[7]; p < words[8]; p += 2) roots.push_back(section.get_word(p));
        return roots;
    }
    ByteArray script(std::uint32_t root, std::uint32_t length) const {
        // Roots count from word 6, so a script lies at word 6 plus its root.
        return section.slice(words[6] + root, words[6] + root + length);
    }
    // The events after the stock ones.
    std::vector<ByteArray> new_events() const {
        std::vector<ByteArray> events;
        // Skips the village's stock 8-byte events and reads until the zero end record.
        for (std::uint32_t p = words[2] + 8 * testing::VILLAGE_EVENTS; section.get_long(p) != 0; p += 8) {
            events.push_back(section.slice(p, p + 8));
        }
        return events;
    }
};

// The bytes of one map that differ, the map taken where the table puts it
// in each archive.
std::size_t changed_bytes_of_map(const BinaryFile& before, const BinaryFile& after, std::uint32_t map) {
    // The patch grows the village map, so later maps move; each archive's own table gives the
    // map's span.
    const MapSpan old_span = MapTable::read(before).map_span(map, before);
    const MapSpan new_span = MapTable::read(after).map_span(map, after);
    return testing::changed_bytes(before.slice(old_span.start, old_span.end), after.slice(new_span.start, new_span.end));
}

struct DreamPass {
    TinyWorld tiny;
    BinaryFile archive = testing::dream_dungeon_archive();
    // A copy of the untouched archive to compare against.
    BinaryFile stock = archive;

    std::string run(bool olen, bool split_boots = false) {
        // With olen false, "olen" goes into the set of dreams the patch leaves disabled; the
        // result is the error message, or "" on success.
        PatchDreamDungeon patch(split_boots, olen ? std::set<std::string>{} : std::set<std::string>{"olen"}, {});
        return randomizer_error([&] { patch.patch_data_file(archive, tiny.items, tiny.world); });
    }
    std::uint8_t tile_byte(const BinaryFile& file, std::uint32_t x, std::uint32_t y, std::uint32_t byte) const {
        return file.get_byte(door_tile_offset(file, INOA_MAP, x, y) + byte);
    }
};

// Door squares in the order of the prompt events; index 4 is Elene's and index 5 Meia's, and
// Olen's (20, 18) comes last.
const std::vector<std::pair<std::uint8_t, std::uint8_t>> ALL_SQUARES{{5, 33},  {15, 52}, {12, 33}, {46, 52},
                                                                     {47, 35}, {26, 54}, {20, 18}};

TEST(PatchDreamDungeon, EveryDreamGetsAPromptAndADoorEffectScript) {
    DreamPass pass;
    ASSERT_EQ(pass.run(true), "");
    const Village village(pass.archive);

    const std::vector<std::uint32_t> roots = village.table_b();
    // 14 new roots: seven prompt scripts, then seven door-effect scripts.
    ASSERT_EQ(roots.size(), testing::VILLAGE_B_ROOTS + 14);
    const std::vector<ByteArray> events = village.new_events();
    ASSERT_EQ(events.size(), 14u);
    TextSlotContext unused;
    const auto enabled = [](const DreamDungeonEntry&) { return true; };
    for (std::size_t i = 0; i < ALL_SQUARES.size(); ++i) {
        const auto [x, y] = ALL_SQUARES[i];
        // Prompt events name the roots right after the stock ones, each with the top bit set;
        // door-effect events name the seven roots after those.
        const auto prompt = static_cast<std::uint8_t>(0x80 | (testing::VILLAGE_B_ROOTS + i));
        const auto effect = static_cast<std::uint8_t>(0x80 | (testing::VILLAGE_B_ROOTS + 7 + i));
        EXPECT_EQ(events[i], (ByteArray{x, y, x, y, prompt, 0, 0, 0})) << i;
        // The door-effect events cover the rectangle from (0, 0) to (51, 59) rather than the door
        // square.
        EXPECT_EQ(events[7 + i], (ByteArray{0, 0, 51, 59, effect, 0, 0, 0})) << i;
        EXPECT_EQ(village.script(roots[testing::VILLAGE_B_ROOTS + i], 8), (ByteArray{0, 0x3B, x, x, y, y, 0, 0xFF}));
        // The door-effect script passes on byte 3 of the stock door tile.
        const std::uint8_t tile = pass.tile_byte(pass.stock, x, y, TILE_EFFECT_BYTE);
        const ByteArray expected = emit_door_effect_script(enabled, false, x, y, tile, unused);
        EXPECT_EQ(village.script(roots[testing::VILLAGE_B_ROOTS + 7 + i], static_cast<std::uint32_t>(expected.size())),
                  expected)
            << i;
        // The door bit is cleared on each dream's door tile.
        EXPECT_EQ(pass.tile_byte(pass.archive, x, y, TILE_DOOR_BYTE) & TILE_DOOR_BIT, 0) << i;
    }
    // Meia's prompt warps into her gate map.
    const ByteArray meia = village.script(roots[testing::VILLAGE_B_ROOTS + 5], 60);
    // Meia's prompt (index 5) must contain this warp somewhere in its first 60 bytes.
    const ByteArray warp{0x53, 0xB8, 0x01, 36, 59, 4, 4, 73, 0xFF};
    EXPECT_NE(std::search(meia.begin(), meia.end(), warp.begin(), warp.end()), meia.end());

    for (const InoaSideDoor& door : inoa_side_doors()) {
        // On the village's side doors, the top bit of the door byte and bit 0x04 of the side-door
        // byte are cleared; the rest is kept.
        EXPECT_EQ(pass.tile_byte(pass.archive, door.x, door.y, TILE_DOOR_BYTE),
                  pass.tile_byte(pass.stock, door.x, door.y, TILE_DOOR_BYTE) & 0x7F);
        EXPECT_EQ(pass.tile_byte(pass.archive, door.x, door.y, TILE_SIDE_DOOR_BYTE),
                  pass.tile_byte(pass.stock, door.x, door.y, TILE_SIDE_DOOR_BYTE) & 0xFB);
    }
    // The stock door effects jump over themselves; Kline's door had none.
    for (const auto& [x, y] : ALL_SQUARES) {
        if (const std::uint32_t effect = find_door_effect(pass.stock, x, y); effect != 0) {
            // Each stock door effect found is overwritten with these 8 bytes.
            EXPECT_EQ(pass.archive.slice(effect, effect + 8), (ByteArray{2, 8, 0, 0, 0, 0, 0, 0}));
        }
    }
    // One byte of each script edit.
    EXPECT_EQ(changed_bytes_of_map(pass.stock, pass.archive, 442), 1u);
    EXPECT_EQ(changed_bytes_of_map(pass.stock, pass.archive, 362), 1u);
}

// The requirement groups that a prompt script tests for its first dream:
// after the 25-byte opening, item tests (83 i 01, then a 3-byte jump), each
// group closed by a jump (02).
RequirementGroups tested_groups(const ByteArray& script) {
    // Starts with one open group. "83 i 01 03 .. .." adds item i to it; "02 .. .." closes it and
    // opens the next; any other byte stops the scan. For example, 83 01 01 03 x x 83 02 01 03 x x
    // 02 x x gives {{1, 2}}, and the empty group opened last is dropped.
    RequirementGroups groups(1);
    for (std::uint32_t at = 25; at + 3 < script.size();) {
        if (script[at] == 0x83 && script[at + 2] == 0x01 && script[at + 3] == 0x03) {
            groups.back().push_back(script[at + 1]);
            at += 6;
        } else if (script[at] == 0x02) {
            groups.emplace_back();
            at += 3;
        } else {
            break;
        }
    }
    groups.pop_back();  // opened by the last group's closing jump
    return groups;
}

TEST(PatchDreamDungeon, SplitBootsReachTheScriptsOfTheBootsGate) {
    // Elene's gate, map 53, asks for other boots when the boots are split.
    constexpr std::size_t ELENE = 4;
    const auto [x, y] = ALL_SQUARES[ELENE];
    for (const bool split_boots : {false, true}) {
        DreamPass pass;
        ASSERT_EQ(pass.run(true, split_boots), "");
        const Village village(pass.archive);
        const std::vector<std::uint32_t> roots = village.table_b();
        ASSERT_EQ(roots.size(), testing::VILLAGE_B_ROOTS + 14);
        // Map 53 is Elene's gate; with split_boots the gate is expected to ask for different
        // groups, and both her prompt and her door-effect script must test those groups.
        const RequirementGroups groups = dream_gate_destinations(53, split_boots);
        EXPECT_EQ(tested_groups(village.script(roots[testing::VILLAGE_B_ROOTS + ELENE], 120)), groups) << split_boots;
        const ByteArray effect = door_effect_script(x, y, pass.tile_byte(pass.stock, x, y, TILE_EFFECT_BYTE), {groups});
        EXPECT_EQ(village.script(roots[testing::VILLAGE_B_ROOTS + 7 + ELENE], static_cast<std::uint32_t>(effect.size())),
                  effect)
            << split_boots;
    }
}

TEST(PatchDreamDungeon, MeiasDoorwaysLeadBelowHerDoor) {
    DreamPass pass;
    ASSERT_EQ(pass.run(true), "");
    EXPECT_TRUE(find_meia_doorways(pass.archive).empty());
    // Ten bytes of map 440 change; the doorway records move by however far map 440 moved in the
    // archive.
    EXPECT_EQ(changed_bytes_of_map(pass.stock, pass.archive, 440), 10u);
    const std::uint32_t offset_change = dream_map_offset(pass.archive, 440) - dream_map_offset(pass.stock, 440);
    for (const std::uint32_t stock : find_meia_doorways(pass.stock)) {
        const std::uint32_t record = stock + offset_change;
        // Each of Meia's doorways is retargeted to map 241 at (26, 55) with flag 0, while its
        // first four bytes and its tag are kept.
        EXPECT_EQ(pass.archive.get_word(record + DOORWAY_TARGET_MAP), 241);
        EXPECT_EQ(pass.archive.get_byte(record + DOORWAY_TARGET_X), 26);
        EXPECT_EQ(pass.archive.get_byte(record + DOORWAY_TARGET_Y), 55);
        EXPECT_EQ(pass.archive.get_byte(record + DOORWAY_FLAG), 0);
        EXPECT_EQ(pass.archive.slice(record, record + 4), pass.stock.slice(stock, stock + 4));
        EXPECT_EQ(pass.archive.get_word(record + DOORWAY_TAG), pass.stock.get_word(stock + DOORWAY_TAG));
    }
}

TEST(PatchDreamDungeon, OlensDreamLeftAlone) {
    DreamPass pass;
    ASSERT_EQ(pass.run(false), "");
    const Village village(pass.archive);
    // With Olen's dream disabled, only twelve roots (six dreams) are added, and no event sits on
    // his door square.
    EXPECT_EQ(village.table_b().size(), testing::VILLAGE_B_ROOTS + 12);
    for (const ByteArray& event : village.new_events()) EXPECT_NE(event.slice(0, 4), (ByteArray{20, 18, 20, 18}));
    // Olen's door, its door effect and the side door of house 243 stay.
    EXPECT_EQ(pass.tile_byte(pass.archive, 20, 18, TILE_DOOR_BYTE), pass.tile_byte(pass.stock, 20, 18, TILE_DOOR_BYTE));
    EXPECT_EQ(pass.tile_byte(pass.archive, 2, 22, TILE_DOOR_BYTE), pass.tile_byte(pass.stock, 2, 22, TILE_DOOR_BYTE));
    EXPECT_EQ(pass.tile_byte(pass.archive, 2, 22, TILE_SIDE_DOOR_BYTE),
              pass.tile_byte(pass.stock, 2, 22, TILE_SIDE_DOOR_BYTE));
    const std::uint32_t olen_effect = find_door_effect(pass.stock, 20, 18);
    EXPECT_EQ(pass.archive.slice(olen_effect, olen_effect + 8), pass.stock.slice(olen_effect, olen_effect + 8));
    // The script edit for Olen's completion is made all the same.
    EXPECT_EQ(changed_bytes_of_map(pass.stock, pass.archive, 362), 1u);
}

TEST(PatchDreamDungeon, AFailureInTheSixthPromptLeavesTheArchiveAsItWas) {
    // Ten free text slots: the first five doors take them all.
    DreamPass pass;
    // The fixture holds only ten free text slots; the first five doors take two each, so the sixth
    // prompt fails, and nothing from the first five is kept.
    pass.archive = testing::dream_dungeon_archive(10);
    pass.stock = pass.archive;
    EXPECT_EQ(pass.run(true), "Dream prompt: no unused text slot");
    EXPECT_TRUE(pass.archive == pass.stock);
}

TEST(PatchDreamDungeon, AVillageThatFailsItsChecksIsNotChanged) {
    DreamPass pass;
    // Zeroing the door byte of the side door at (2, 22) makes the village's checks fail before any
    // change is made.
    pass.archive.set_byte(door_tile_offset(pass.archive, INOA_MAP, 2, 22) + TILE_DOOR_BYTE, 0);
    pass.stock = pass.archive;
    EXPECT_EQ(pass.run(true), "Dream mode: unexpected Inoa side door");
    EXPECT_TRUE(pass.archive == pass.stock);
}

TEST(PatchDreamDungeon, DreamsLeftAlone) {
    const PatchDreamDungeon patch(true, {"olen"}, {});
    EXPECT_FALSE(patch.is_dream_enabled(dream("olen")));
    EXPECT_TRUE(patch.is_dream_enabled(dream("meia")));
    // With split boots requested, the patch counts one split-boots effect.
    EXPECT_EQ(patch.splitBootsEffects, 1);
}

}  // namespace
}  // namespace kelmora
