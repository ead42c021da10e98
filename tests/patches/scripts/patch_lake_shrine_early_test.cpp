/*
 * Tests the Lake Shrine door patch. It builds a 10-byte item-check instruction C7 from the crests
 * in the pool, writes that instruction with jumps into three door script sites, and adds the
 * instruction's handler to the executable. The archive tests check each site byte by byte and show
 * that a wrong stock byte, a second run or too many items write nothing. ItemCheckGame runs the
 * installed handler on a MIPS machine with a lambda in place of the game's item routine. It
 * records which items the handler asks about and reads back the condition flag left in the script
 * context.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/psx_exe_file.hpp"
#include "patches/scripts/event_script_handlers.hpp"
#include "patches/scripts/patch_lake_shrine_early.hpp"
#include "support/changed_bytes.hpp"
#include "support/game_file_fixture.hpp"
#include "support/mips_machine.hpp"
#include "support/randomizer_error.hpp"
#include "support/stock_patch_run.hpp"

namespace kelmora {
namespace {

using testing::changed_bytes;
using testing::stock_fixture_game_files;

// These are the archive positions of the three door script sites; B lies 0x168 (360) bytes after
// A.
constexpr std::uint32_t SITE_A = 0x4A9156A;
constexpr std::uint32_t SITE_B = 0x4A916D2;
constexpr std::uint32_t SITE_C = 0x4A91829;

// Builds the instruction for a pool holding exactly these crests.
ByteArray item_check(const std::vector<std::uint8_t>& crests) {
    TinyWorld tiny;
    tiny.items.crestsInPool = crests;
    return build_item_check_instruction(tiny.items);
}

ByteArray joined(std::initializer_list<ByteArray> parts) {
    ByteArray bytes;
    for (const ByteArray& part : parts) bytes.add_bytes(part);
    return bytes;
}

TEST(ItemCheckInstruction, CrestsInPoolThenTheFireWand) {
    // The instruction is 10 bytes in each case: C7, the crests in pool order, item 0x10, then
    // zeros. Seven crests leave a single zero.
    EXPECT_EQ(item_check({}), (ByteArray{0xC7, 0x10, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(item_check({64}), (ByteArray{0xC7, 64, 0x10, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(item_check({65, 62, 68, 63, 66, 64, 67}), (ByteArray{0xC7, 65, 62, 68, 63, 66, 64, 67, 0x10, 0}));
}

// Eight crests, which with C7 and item 0x10 would fill all ten bytes, are refused.
TEST(ItemCheckInstruction, EightCrestsAreTooMany) {
    EXPECT_EQ(randomizer_error([] { item_check({62, 63, 64, 65, 66, 67, 68, 62}); }),
              "Lake Shrine door: too many items");
}

BinaryFile patched_archive(const std::vector<std::uint8_t>& crests) {
    TinyWorld tiny;
    tiny.items.crestsInPool = crests;
    PatchLakeShrineEarly patch;
    // The crests reach the patch through the items passed to the patch run.
    return testing::stock_archive_patched_by(patch, &tiny.items);
}

TEST(PatchLakeShrineEarly, DoorScriptsCheckTheItems) {
    for (const std::vector<std::uint8_t>& crests : {std::vector<std::uint8_t>{}, {63, 67, 62},
                                                   {65, 62, 68, 63, 66, 64, 67}}) {
        SCOPED_TRACE(crests.size());
        const BinaryFile archive = patched_archive(crests);
        const ByteArray check = item_check(crests);
        // These seven bytes are copied into both A and C after their checks.
        const ByteArray opening{0x85, 0x0B, 0x36, 0x04, 0x02, 0x09, 0x0D};
        // A: the check, jumps by 357 and 347 to the byte after B.
        EXPECT_EQ(archive.slice(SITE_A, SITE_A + 31),
                  joined({check, {0x04, 0x65, 0x01}, opening, {0x02, 0x5B, 0x01}, ByteArray(8, 0)}));
        // Jump distances count from the jump's own first byte: A + 10 + 357 and A + 20 + 347 both
        // reach 0x4A916D9, which is B + 7.
        EXPECT_EQ(SITE_A + 10 + 357, 0x4A916D9u);
        EXPECT_EQ(SITE_A + 20 + 347, 0x4A916D9u);
        // B: a jump by -360 to A.
        EXPECT_EQ(archive.slice(SITE_B, SITE_B + 7), (ByteArray{0x02, 0x98, 0xFE, 0, 0, 0, 0}));
        // C: the check, a jump by 25 past the door code.
        EXPECT_EQ(archive.slice(SITE_C, SITE_C + 30),
                  joined({check, {0x04, 0x19, 0x00}, {0xBD, 0x19, 0x00}, opening, {0x37, 0x08}, ByteArray(5, 0)}));
        // A jump of 25 from C + 10 lands on the stock byte 0x7D at C + 35.
        EXPECT_EQ(archive.get_byte(SITE_C + 10 + 25), 0x7D);

        // All 68 written bytes differ from stock.
        EXPECT_EQ(changed_bytes(stock_fixture_game_files().dataArchive, archive), 31u + 7u + 30u);
    }
}

TEST(PatchLakeShrineEarly, AnyUnexpectedStockByteLeavesTheArchiveUnchanged) {
    TinyWorld tiny;
    BinaryFile archive(stock_fixture_game_files().dataArchive);
    // 0x4A9184C is C + 35, the landing byte of C's jump, so the patch checks that byte too.
    for (const std::uint32_t position : {SITE_A, SITE_B, SITE_C, 0x4A9184Cu}) {
        SCOPED_TRACE(position);
        testing::restore_bytes(archive, stock_fixture_game_files().dataArchive);
        // Adding one changes the byte whatever its stock value; 0xFF wraps to 0.
        archive.set_byte(position, archive.get_byte(position) + 1);
        EXPECT_EQ(randomizer_error([&] { PatchLakeShrineEarly().patch_data_file(archive, tiny.items, tiny.world); }),
                  "Lake Shrine door: unexpected script");
        // Only the byte changed here differs.
        EXPECT_EQ(changed_bytes(stock_fixture_game_files().dataArchive, archive), 1u);
    }
}

TEST(PatchLakeShrineEarly, ASecondRunOrTooManyItemsLeaveTheArchiveUnchanged) {
    TinyWorld tiny;
    // The archive already carries the edits of one run for a pool holding crest 62.
    BinaryFile archive = patched_archive({62});
    EXPECT_EQ(randomizer_error([&] { PatchLakeShrineEarly().patch_data_file(archive, tiny.items, tiny.world); }),
              "Lake Shrine door: unexpected script");
    // Only the bytes of the first run differ.
    EXPECT_EQ(changed_bytes(stock_fixture_game_files().dataArchive, archive), 31u + 7u + 30u);

    testing::restore_bytes(archive, stock_fixture_game_files().dataArchive);
    // Eight crests are refused before any site is written, even on the restored stock archive.
    tiny.items.crestsInPool = {62, 63, 64, 65, 66, 67, 68, 62};
    EXPECT_EQ(randomizer_error([&] { PatchLakeShrineEarly().patch_data_file(archive, tiny.items, tiny.world); }),
              "Lake Shrine door: too many items");
    EXPECT_EQ(changed_bytes(stock_fixture_game_files().dataArchive, archive), 0u);
}

TEST(PatchLakeShrineEarly, InstallsTheHandlerOfC7) {
    PatchLakeShrineEarly patch;
    PsxExeFile executable = testing::stock_executable_patched_by(patch);
    // The code area, which held CODE_AREA_BLOCK bytes before, gains the 132-byte handler at its
    // front.
    ASSERT_EQ(executable.code_area.size(), PsxExeFile::CODE_AREA_BLOCK + 132);
    EXPECT_EQ(executable.code_area.slice(0, 132), item_check_handler());
    // Entry 508720 is the handler table slot of C7, four bytes after that of C6. It now points at
    // the start of the code area, which lies just below the load address.
    EXPECT_EQ(executable.get_long(508720), executable.load_address - executable.code_area.size());
    // The entry, less its top byte: both addresses lie in 0x80xxxxxx.
    EXPECT_EQ(changed_bytes(stock_fixture_game_files().mainExecutable, executable), 3u);

    // Once the entry is taken, a second run adds nothing.
    const PsxExeFile once = executable;
    TinyWorld tiny;
    EXPECT_EQ(randomizer_error([&] { PatchLakeShrineEarly().patch_executable(executable, tiny.items, tiny.world); }),
              "Lake Shrine door: instruction C7 is taken");
    EXPECT_EQ(changed_bytes(once, executable), 0u);
    // The refusal also keeps the code area from growing again.
    EXPECT_EQ(executable.code_area, once.code_area);
}

// The handler run on the game's side: the interpreter's pointer to the
// instruction, the script context with its condition flag, and the game's
// routine that tells whether the hero holds an item.
struct ItemCheckGame {
    // These are where the run places the handler, the instruction, the interpreter's pointer to
    // it, the context and the caller's return address. STACK is the stack pointer on entry.
    static constexpr std::uint32_t HANDLER = 0x8001F000;
    static constexpr std::uint32_t INSTRUCTION = 0x80100000;
    static constexpr std::uint32_t INSTRUCTION_POINTER = 0x80100100;
    static constexpr std::uint32_t CONTEXT = 0x80100200;
    static constexpr std::uint32_t CALLER_RETURN = 0x8003C000;
    static constexpr std::uint32_t STACK = 0x801FFF00;

    testing::MipsMachine machine;
    // Holds the items that the item routine reports as held.
    std::vector<std::uint8_t> held;
    // Records each item the handler asks about, in order.
    std::vector<std::uint32_t> asked;

    explicit ItemCheckGame(const ByteArray& instruction) {
        machine.write(HANDLER, item_check_handler());
        machine.write(INSTRUCTION, instruction);
        machine.write_word(INSTRUCTION_POINTER, INSTRUCTION);
        // A preset value in the condition word lets a test see that the handler wrote 0 or 1 over
        // it.
        machine.write_word(CONTEXT + 0x2C, 0xAAAAAAAA);
        // Calls to 0x8004FAC4 run this lambda instead. It records the item passed in reg 4 and
        // returns 2 in reg 2 when that item is held, 0 otherwise.
        machine.stand_in(0x8004FAC4, [this](testing::MipsMachine& m) {
            asked.push_back(m.reg[4]);
            m.reg[2] = std::find(held.begin(), held.end(), m.reg[4]) != held.end() ? 2 : 0;
        });
    }

    // Runs the handler; returns the condition flag.
    std::uint32_t run() {
        // reg 6 gets the address of the instruction pointer and reg 7 the context.
        machine.reg[6] = INSTRUCTION_POINTER;
        machine.reg[7] = CONTEXT;
        machine.reg[29] = STACK;
        machine.reg[31] = CALLER_RETURN;
        // Distinct values in regs 16 to 18 show whether the handler restores them.
        for (std::uint32_t r : {16, 17, 18}) machine.reg[r] = 0x5000 + r;
        // Runs from HANDLER until control returns to CALLER_RETURN.
        machine.run(HANDLER, CALLER_RETURN);
        // The handler must return 10, the instruction's length, in reg 2, and leave the stack
        // pointer as it found it.
        EXPECT_EQ(machine.reg[2], 10u);
        EXPECT_EQ(machine.reg[29], STACK);
        for (std::uint32_t r : {16, 17, 18}) EXPECT_EQ(machine.reg[r], 0x5000 + r) << r;
        return machine.word(CONTEXT + 0x2C);
    }
};

TEST(ItemCheckHandler, SetsTheConditionWhenEveryItemIsHeld) {
    // Each case gives the crests, the items held, the condition expected and the items asked about
    // in order.
    struct Case {
        std::vector<std::uint8_t> crests;
        std::vector<std::uint8_t> held;
        std::uint32_t condition;
        std::vector<std::uint32_t> asked;
    };
    const std::vector<Case> cases{
        {{}, {16}, 1, {16}},
        {{}, {}, 0, {16}},
        {{63, 67}, {16, 63, 67}, 1, {63, 67, 16}},
        // The first item missing ends the check.
        {{63, 67}, {16, 67}, 0, {63}},
        {{63, 67}, {63, 67}, 0, {63, 67, 16}},
        {{65, 62, 68, 63, 66, 64, 67}, {16, 62, 63, 64, 65, 66, 67, 68}, 1, {65, 62, 68, 63, 66, 64, 67, 16}},
    };
    // Crests are asked about in pool order and item 16 last. Holding every crest without item 16
    // still gives 0.
    for (const Case& test : cases) {
        ItemCheckGame game(item_check(test.crests));
        game.held = test.held;
        EXPECT_EQ(game.run(), test.condition);
        EXPECT_EQ(game.asked, test.asked);
    }
}

}  // namespace
}  // namespace kelmora
