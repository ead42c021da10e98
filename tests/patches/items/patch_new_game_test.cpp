#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/items/patch_new_game.hpp"
#include "support/changed_bytes.hpp"
#include "support/game_file_fixture.hpp"
#include "support/mips_machine.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::MipsMachine;

// Where the routine returns: the word after the hook's delay slot.
constexpr std::uint32_t RETURN_ADDRESS = 0x80031D3C;
constexpr std::uint32_t FLAG_AREA_RAM = 0x801DD000;

std::vector<std::uint32_t> words(const ByteArray& bytes) {
    std::vector<std::uint32_t> result;
    for (std::uint32_t p = 0; p + 4 <= bytes.size(); p += 4) result.push_back(bytes.get_long(p));
    return result;
}

// The game around the new-game routine: the call it makes first, and a
// table of 89 pointers to entity type definitions, every fifth empty.
struct NewGameMachine {
    static constexpr std::uint32_t POINTERS = 0x800CC004;
    static constexpr std::uint32_t POINTER_COUNT = 89;

    MipsMachine machine;
    int calls = 0;

    NewGameMachine() {
        machine.stand_in(0x80083DA0, [this](MipsMachine&) { ++calls; });
        for (std::uint32_t k = 0; k < POINTER_COUNT; ++k) {
            machine.write_word(POINTERS + 4 * k, pointer(k));
            if (pointer(k) == 0xFFFFFFFF) continue;
            for (std::uint32_t w = 0; w < 3; ++w) machine.write_word(pointer(k) + 4 * w, 0x11111111 * (w + 1));
        }
    }

    static std::uint32_t pointer(std::uint32_t k) { return k % 5 == 3 ? 0xFFFFFFFF : 0x80100000 + 16 * k; }

    void expect_entity_types_pointed_at_the_defaults() const {
        for (std::uint32_t k = 0; k < POINTER_COUNT; ++k) {
            if (pointer(k) == 0xFFFFFFFF) continue;
            EXPECT_EQ(machine.word(pointer(k)), 0x800FEFB4u) << k;
            EXPECT_EQ(machine.word(pointer(k) + 4), 0x800FEFFCu) << k;
            EXPECT_EQ(machine.word(pointer(k) + 8), 0x33333333u) << k;
        }
        EXPECT_FALSE(machine.holds(0xFFFFFFFF));
    }
};

TEST(NewGameRoutine, TwoFlagsInOneHalfwordMakeOneStore) {
    const std::vector<NewGameFlag> flags{{0xD002, 0}, {0xD003, 7}};
    ByteArray image(4096, 0);
    image[2] = 0x01;
    image[3] = 0x80;
    EXPECT_EQ(new_game_flag_image(flags), image);

    // After jal, its delay slot and lui $at: the two-word li of 0x8001 and
    // the store to offset 2 of the flag area.
    const ByteArray routine = new_game_routine(flags, false, RETURN_ADDRESS);
    EXPECT_EQ(routine.size(), new_game_routine({}, false, RETURN_ADDRESS).size() + 12);
    EXPECT_EQ(words(routine.slice(0, 24)),
              (std::vector<std::uint32_t>{0x0C020F68, 0x00000000, 0x3C01801E, 0x3C080001, 0x25088001, 0xA428D002}));
}

TEST(NewGameRoutine, FlagsOutsideTheFlagAreaAreRefused) {
    struct Case {
        NewGameFlag flag;
        bool accepted;
    };
    const std::vector<Case> cases{
        {{0xD000, 0}, true},  {{0xDFFF, 7}, true},  {{0xCFFF, 0}, false},
        {{0xE000, 0}, false}, {{0xD400, 8}, false}, {{0xFFFF, 15}, false},
    };
    for (const Case& test : cases) {
        const std::string message = randomizer_error([&] { new_game_routine({test.flag}, false, RETURN_ADDRESS); });
        EXPECT_EQ(message.empty(), test.accepted) << test.flag.address << " " << test.flag.bit << ": " << message;
    }
    EXPECT_EQ(randomizer_error([] { new_game_flag_image({{0xD3E6, 6}, {0xE000, 2}}); }),
              "New game: the flag of address 57344 and bit 2 lies outside the flag area (addresses 53248 to 57343, "
              "bits 0 to 7)");
}

// The routine run: the game's call first, the flag area as the image says
// apart from the game variables, the entity types, then back to the game.
TEST(NewGameRoutine, RunStoresFlagsVariablesAndEntityTypes) {
    const ItemTable items;
    std::vector<NewGameFlag> flags = items.newGameFlags;
    flags.insert(flags.end(), {{0xD002, 0}, {0xD003, 7}, {0xDFFF, 7}, {0xD3E6, 6}});
    const ByteArray image = new_game_flag_image(flags);

    for (const bool lake_shrine_early : {false, true}) {
        SCOPED_TRACE(lake_shrine_early);
        NewGameMachine game;
        game.machine.write(0x8001F000, new_game_routine(flags, lake_shrine_early, RETURN_ADDRESS));
        game.machine.run(0x8001F000, RETURN_ADDRESS);
        EXPECT_EQ(game.calls, 1);
        game.expect_entity_types_pointed_at_the_defaults();

        std::vector<std::pair<std::uint32_t, std::uint16_t>> variables{
            {0xD578, 241}, {0xD586, 241}, {0xD63A, 241}, {0xD618, 260}, {0xD44C, 407}, {0xD456, 439}};
        if (lake_shrine_early) variables.emplace_back(0xD43E, 479);
        for (std::uint32_t i = 0; i < 4096; i += 2) {
            const std::uint32_t address = FLAG_AREA_RAM + i;
            std::optional<std::uint16_t> expected;
            if (image.get_word(i) != 0) expected = image.get_word(i);
            for (const auto& [variable, value] : variables) {
                if (variable == 0xD000 + i) expected = value;
            }
            ASSERT_EQ(game.machine.holds(address), expected.has_value()) << std::hex << address;
            if (expected) {
                EXPECT_EQ(game.machine.halfword(address), *expected) << std::hex << address;
            }
        }
    }
}

struct NewGamePatchRun {
    TinyWorld tiny;
    RandomizerSettings settings;
    PsxExeFile executable{BinaryFile(testing::stock_fixture_game_files().mainExecutable)};

    void run() { PatchNewGame(settings).patch_executable(executable, tiny.items, tiny.world); }
};

TEST(PatchNewGame, StartingValuesAndTheHookInTheStockCode) {
    NewGamePatchRun run;
    run.settings.startingHealth = 12;
    run.settings.startingMana = 3;
    run.settings.startingGold = 9999;
    run.run();

    const PsxExeFile& executable = run.executable;
    const std::uint32_t routine = executable.load_address - static_cast<std::uint32_t>(executable.code_area.size());
    EXPECT_EQ(executable.get_word(75096), 242);
    EXPECT_EQ(executable.get_word(75108), 38);
    EXPECT_EQ(executable.get_word(75120), 12);
    EXPECT_EQ(executable.get_long(75060), 0x08000000 | (routine >> 2 & 0x03FFFFFF));  // j routine
    EXPECT_EQ(executable.get_long(75152), 0x2404000Cu);                               // addiu $a0, $zero, 12
    EXPECT_EQ(executable.get_long(75160), 0x2404000Cu);
    EXPECT_EQ(executable.get_long(75168), 0x24040003u);
    EXPECT_EQ(executable.get_long(75176), 0x24040003u);
    EXPECT_EQ(executable.get_long(75184), 0x2404270Fu);

    // The hook's jump, with the stock word after it as its delay slot,
    // reaches the routine, which returns after that word.
    NewGameMachine game;
    game.machine.write(0x80031D34, executable.slice(75060, 75064));
    game.machine.write_word(0x80031D38, 0);
    game.machine.write(routine, executable.code_area);
    game.machine.run(0x80031D34, RETURN_ADDRESS);
    EXPECT_EQ(game.calls, 1);
    game.expect_entity_types_pointed_at_the_defaults();
    EXPECT_EQ(game.machine.halfword(FLAG_AREA_RAM + 0x3E6) & 0x40, 0x40);  // a base flag, 0xD3E6 bit 6
}

TEST(PatchNewGame, StartingItemsAreMarkedInTheItemRecords) {
    NewGamePatchRun run;
    // Byte 6 of each record: the mark on for odd ids, the other bits the id.
    for (std::uint32_t id = 0; id < ITEM_COUNT; ++id) {
        run.executable.set_byte(689636 + 8 * id + 6, (id % 2 != 0 ? 0x80 : 0) | id);
    }
    const auto& items = run.tiny.items.items;
    // Dagger (1) and Sword (2), Herbs (36) twice, and Nothing (0).
    run.tiny.world.startingInventory = {&items[1], &items[2], &items[36], &items[36], &items[0]};
    run.run();

    for (std::uint32_t id = 0; id < ITEM_COUNT; ++id) {
        const bool owned = id == 1 || id == 2 || id == 36;
        const std::uint32_t expected = id == 0 ? 0 : (owned ? 0x80 : 0) | id;
        EXPECT_EQ(run.executable.get_byte(689636 + 8 * id + 6), expected) << id;
    }
}

TEST(PatchNewGame, ChangesOnlyItsWordsAndTheStartMarks) {
    NewGamePatchRun run;
    run.tiny.world.startingInventory = {&run.tiny.items.items[17], &run.tiny.items.items[25]};
    const ByteArray stock = run.executable;
    run.run();
    // Three halfwords, the hook and five loads (30 bytes), and the start
    // marks that differ from the fixture's filler: 48 of the 89.
    EXPECT_EQ(testing::changed_bytes(stock, run.executable), 30u + 48u);
    EXPECT_GT(run.executable.code_area.size(), PsxExeFile::CODE_AREA_BLOCK);
}

TEST(PatchNewGame, AFlagOutsideTheFlagAreaStopsTheRunWithoutARoutine) {
    NewGamePatchRun run;
    run.tiny.items.newGameFlags.push_back({0xE000, 0});
    EXPECT_NE(randomizer_error([&] { run.run(); }).find("outside the flag area"), std::string::npos);
    EXPECT_EQ(run.executable.code_area.size(), PsxExeFile::CODE_AREA_BLOCK);
}

}  // namespace
}  // namespace kelmora
