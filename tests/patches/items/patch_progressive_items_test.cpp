#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gamefiles/psx_exe_file.hpp"
#include "patches/items/patch_progressive_items.hpp"
#include "support/changed_bytes.hpp"
#include "support/game_file_fixture.hpp"
#include "support/mips_machine.hpp"
#include "support/out_of_range_message.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::MipsMachine;

std::vector<std::uint32_t> words(const ByteArray& bytes) {
    std::vector<std::uint32_t> result;
    for (std::uint32_t p = 0; p + 4 <= bytes.size(); p += 4) result.push_back(bytes.get_long(p));
    return result;
}

TEST(ProgressiveItemsRoutine, LengthAndFirstAndLastWords) {
    for (const bool progressive_boots : {true, false}) {
        const std::vector<std::uint32_t> routine = words(progressive_items_routine(progressive_boots));
        EXPECT_EQ(routine.size(), progressive_boots ? 63u : 72u);
        ASSERT_GE(routine.size(), 6u);
        EXPECT_EQ(std::vector<std::uint32_t>(routine.begin(), routine.begin() + 3),
                  (std::vector<std::uint32_t>{0x00806820, 0x00A06020, 0x03E05820}));
        EXPECT_EQ(std::vector<std::uint32_t>(routine.end() - 3, routine.end()),
                  (std::vector<std::uint32_t>{0x0160F820, 0x03E00008, 0x00000000}));
    }
}

// The game around the routine: its item table (slot and tier of ids 0 to
// 60; id 61 on is left out, so that reading it faults), the routine that
// tells which item the player holds in a slot, and the word left in $v0.
struct ProgressiveItemsGame {
    static constexpr std::uint32_t ROUTINE = 0x8001F000;
    static constexpr std::uint32_t CALLER_RETURN = 0x8004FBFC;
    static constexpr std::uint32_t UNCHANGED_A1 = 0x1234;

    MipsMachine machine;
    std::map<std::int16_t, std::uint32_t> held;  // item id held, by slot
    std::vector<std::uint32_t> slotsAsked;

    explicit ProgressiveItemsGame(bool progressive_boots) {
        machine.write(ROUTINE, progressive_items_routine(progressive_boots));
        for (std::uint32_t id = 0; id <= 60; ++id) set_item(id, static_cast<std::int16_t>(100 + id), 0);
        // Swords: Dagger 0, Sword 1, Fiend Blade 2, Holy Sword 3, Legend
        // Sword 4, the upgrade; and a second tier-2 sword past Fiend Blade.
        for (const auto& [id, tier] : std::map<std::uint32_t, std::int16_t>{
                 {1, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 4}, {11, 64}, {40, 2}}) {
            set_item(id, 1, tier);
        }
        // Boots: Short, Long, Merman, Charm, the upgrade.
        for (std::uint32_t id = 25; id <= 29; ++id) set_item(id, 9, id == 29 ? 64 : static_cast<std::int16_t>(id - 25));
        // Wind magic: its upgrade, then items past id 29, the last searched.
        set_item(24, 19, 64);
        set_item(49, 19, 0);
        set_item(50, 19, 1);
        set_item(60, 19, 2);
        machine.write_word(0x8012E234, 0xCAFEF00D);
        machine.stand_in(0x8004F810, [this](MipsMachine& m) {
            const auto slot = static_cast<std::int16_t>(m.reg[4]);
            slotsAsked.push_back(m.reg[4]);
            const auto found = held.find(slot);
            m.reg[2] = found == held.end() ? 0xFFFFFFFF : found->second;
            m.reg[1] = m.reg[8] = m.reg[9] = m.reg[10] = 0xDEAD;  // scratch registers of the game's routine
        });
    }

    void set_item(std::uint32_t id, std::int16_t slot, std::int16_t tier) {
        machine.write_halfword(0x800BBE50 + 10 * id, static_cast<std::uint16_t>(slot));
        machine.write_halfword(0x800BBE50 + 10 * id + 4, static_cast<std::uint16_t>(tier));
    }

    // Gives the item; the routine leaves $a0 and $a1.
    std::pair<std::uint32_t, std::uint32_t> give(std::uint32_t id) {
        machine.reg[4] = id;
        machine.reg[5] = UNCHANGED_A1;
        machine.reg[31] = CALLER_RETURN;
        machine.run(ROUTINE, CALLER_RETURN);
        EXPECT_EQ(machine.reg[2], 0xCAFEF00Du);
        EXPECT_EQ(machine.reg[31], CALLER_RETURN);
        return {machine.reg[4], machine.reg[5]};
    }
};

TEST(ProgressiveItemsRoutine, GivesTheNextTierOfTheSlot) {
    struct Case {
        bool progressiveBoots;
        std::uint32_t given;
        std::optional<std::uint32_t> heldInSlot;
        std::optional<std::uint32_t> instead;  // none: the given item stays
        bool asksForTheSlot;
    };
    const std::vector<Case> cases{
        // Nothing held: the first item of tier 0.
        {true, 11, std::nullopt, 1, true},
        {false, 11, std::nullopt, 1, true},
        // One tier up; of two such items the first.
        {true, 11, 2, 3, true},
        {true, 2, 1, 2, true},
        // The highest tier held: no item of the next tier.
        {true, 11, 8, std::nullopt, true},
        // Ids above 29 pass through.
        {true, 36, std::nullopt, std::nullopt, false},
        {false, 49, std::nullopt, std::nullopt, false},
        // Items past id 29 are found.
        {false, 24, std::nullopt, 49, true},
        {false, 24, 49, 50, true},
        {false, 24, 50, 60, true},
        // The boots upgrade is processed in both variants.
        {true, 29, 26, 27, true},
        {false, 29, 26, 27, true},
        // Progressive boots process the boots themselves...
        {true, 26, std::nullopt, 25, true},
        {true, 28, 27, 28, true},
        // ...split boots give exactly the boots given.
        {false, 25, 27, std::nullopt, false},
        {false, 26, std::nullopt, std::nullopt, false},
        {false, 28, std::nullopt, std::nullopt, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.given) + (test.progressiveBoots ? " progressive boots" : " split boots"));
        ProgressiveItemsGame game(test.progressiveBoots);
        const std::uint32_t slot = game.machine.halfword(0x800BBE50 + 10 * test.given);
        if (test.heldInSlot) game.held[static_cast<std::int16_t>(slot)] = *test.heldInSlot;
        const auto [a0, a1] = game.give(test.given);
        if (test.instead) {
            EXPECT_EQ(a0, *test.instead);
            EXPECT_EQ(a1, *test.instead);
        } else {
            EXPECT_EQ(a0, test.given);
            EXPECT_EQ(a1, ProgressiveItemsGame::UNCHANGED_A1);
        }
        EXPECT_EQ(game.slotsAsked, test.asksForTheSlot ? std::vector<std::uint32_t>{slot} : std::vector<std::uint32_t>{});
    }
}

// The first bytes of the synthetic data archive, past its item entries.
BinaryFile archive_front() {
    const ByteArray& archive = testing::stock_fixture_game_files().dataArchive;
    return BinaryFile(ByteArray(archive.begin(), archive.begin() + 4096));
}

void patch_data_file(bool progressive_boots, BinaryFile& archive) {
    TinyWorld tiny;
    PatchProgressiveItems(progressive_boots).patch_data_file(archive, tiny.items, tiny.world);
}

// The four bytes that the entry of an item points at.
ByteArray entry_bytes(const ByteArray& archive, std::uint32_t id) {
    const std::uint32_t at = 2060 + archive.get_long(2060 + 4 * (39 + id));
    return archive.slice(at, at + 4);
}

TEST(PatchProgressiveItems, EachUpgradeTakesTheEntryOfItsKind) {
    const ByteArray& stock = testing::stock_fixture_game_files().dataArchive;
    BinaryFile archive(stock);
    patch_data_file(true, archive);

    // Sword, Iron Flail, Hunter's Bow, Ancient Armor, Merman Boots and the
    // four scrolls, to their upgrade items.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> copies{
        {2, 11}, {9, 12}, {5, 13}, {19, 15}, {27, 29}, {43, 21}, {45, 22}, {47, 23}, {49, 24}};
    for (const auto& [from, to] : copies) {
        EXPECT_EQ(entry_bytes(archive, to), entry_bytes(stock, from)) << from << " to " << to;
        EXPECT_EQ(entry_bytes(archive, from), entry_bytes(stock, from)) << from;
    }
    EXPECT_EQ(testing::changed_bytes(stock, archive), 9u * 4u);

    // Both variants copy the same.
    BinaryFile split = archive_front();
    patch_data_file(false, split);
    EXPECT_EQ(split, archive.slice(0, static_cast<std::uint32_t>(split.size())));
}

TEST(PatchProgressiveItems, AnEntryPastTheArchiveFailsBeforeItsCopy) {
    struct Case {
        std::uint32_t entry;  // of item 2 (source) or 11 (destination)
        std::uint32_t value;
        std::string message;
    };
    const std::vector<Case> cases{
        {39 + 2, 0xFFFFFFFC, "vector"},  // would wrap around to the front
        {39 + 2, 0x7FFFFFFF, "vector"},
        {39 + 11, 0xFFFFFFFC, "Offset 4294969352 is out of range from ByteArray"},
    };
    for (const Case& test : cases) {
        BinaryFile archive = archive_front();
        archive.set_long(2060 + 4 * test.entry, test.value);
        const ByteArray before = archive;
        EXPECT_EQ(out_of_range_message([&] { patch_data_file(true, archive); }), test.message)
            << test.entry << " " << test.value;
        EXPECT_EQ(testing::changed_bytes(before, archive), 0u);
    }
}

TEST(PatchProgressiveItems, CallsTheRoutineFromTheGame) {
    for (const bool progressive_boots : {true, false}) {
        TinyWorld tiny;
        PsxExeFile executable{BinaryFile(testing::stock_fixture_game_files().mainExecutable)};
        PatchProgressiveItems(progressive_boots).patch_executable(executable, tiny.items, tiny.world);

        const ByteArray routine = progressive_items_routine(progressive_boots);
        ASSERT_EQ(executable.code_area.size(), PsxExeFile::CODE_AREA_BLOCK + routine.size());
        EXPECT_EQ(executable.code_area.slice(0, static_cast<std::uint32_t>(routine.size())), routine);
        const std::uint32_t address = executable.load_address - static_cast<std::uint32_t>(executable.code_area.size());
        EXPECT_EQ(executable.get_long(197620), 0x0C000000 | (address >> 2 & 0x03FFFFFF));  // jal routine
        EXPECT_EQ(executable.get_long(197624), 0u);
        EXPECT_EQ(executable.get_long(85500), 0x24420001u);  // addiu $v0, $v0, 1
        // The call, its delay slot and the word at 85500.
        EXPECT_EQ(testing::changed_bytes(testing::stock_fixture_game_files().mainExecutable, executable), 12u);
    }
}

}  // namespace
}  // namespace kelmora
