/*
 * Tests patches that fix or neutralize scripts, each with fixed edits to the archive, the
 * executable or both. A shared table gives each patch's factory and how many bytes it must change
 * in each file. Two tests run every entry of that table, once on the stock files and once on a
 * 4096-byte filler archive. Further tests check the skip handlers for the new instructions C5 and
 * C6, the five executable words of the consumables patch, and how PatchRemoveUselessCephas repacks
 * the room texts of map 10 and refuses tables it cannot edit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamefiles/room_text_table.hpp"
#include "patches/scripts/event_script_handlers.hpp"
#include "patches/scripts/script_fix_patches.hpp"
#include "support/changed_bytes.hpp"
#include "support/game_file_fixture.hpp"
#include "support/out_of_range_message.hpp"
#include "support/randomizer_error.hpp"
#include "support/stock_patch_run.hpp"

namespace kelmora {
namespace {

using testing::changed_bytes;
using testing::stock_archive_patched_by;
using testing::stock_executable_patched_by;
using testing::stock_fixture_game_files;

// Holds the patch's name for traces, a factory for a fresh instance, and the bytes it must change
// in the archive and in the executable.
struct WrittenBytes {
    std::string patch;
    std::function<std::unique_ptr<GamePatch>()> make;
    std::size_t archiveBytesChanged;
    std::size_t executableBytesChanged;
};

// Bytes written, less those that the fixture's filler already holds.
const std::vector<WrittenBytes>& fixed_edit_patches() {
    // The table is built once, on first use, and shared by both table-driven tests.
    static const std::vector<WrittenBytes> patches{
        {"PatchFixMapInconsistencies", [] { return std::make_unique<PatchFixMapInconsistencies>(); }, 12, 0},
        {"PatchFixWrongMapTransitions", [] { return std::make_unique<PatchFixWrongMapTransitions>(); }, 14, 0},
        // Ten instruction codes; the handler table entry.
        {"PatchNeutralizeMapVariantChanges", [] { return std::make_unique<PatchNeutralizeMapVariantChanges>(); },
         10, 4},
        // Two instruction codes and one byte; the handler table entry.
        {"PatchNeutralizeFlags", [] { return std::make_unique<PatchNeutralizeFlags>(); }, 3, 4},
        // Eleven 16-bit values.
        {"PatchChangeFlagChecks", [] { return std::make_unique<PatchChangeFlagChecks>(); }, 22, 0},
        // Five words.
        {"PatchAllowUsingConsumablesWhileFull", [] { return std::make_unique<PatchAllowUsingConsumablesWhileFull>(); },
         0, 20},
    };
    return patches;
}

TEST(ScriptFixPatches, EachChangesTheBytesItWrites) {
    TinyWorld tiny;
    BinaryFile archive(stock_fixture_game_files().dataArchive);
    for (const WrittenBytes& test : fixed_edit_patches()) {
        SCOPED_TRACE(test.patch);
        // One instance serves both runs: the archive here and a separate stock executable below.
        const auto patch = test.make();
        testing::restore_bytes(archive, stock_fixture_game_files().dataArchive);
        patch->patch_data_file(archive, tiny.items, tiny.world);
        EXPECT_EQ(changed_bytes(stock_fixture_game_files().dataArchive, archive), test.archiveBytesChanged);
        // The executable count comes from a fresh patched copy of the stock executable, so counts
        // from earlier runs do not add up.
        EXPECT_EQ(changed_bytes(stock_fixture_game_files().mainExecutable, stock_executable_patched_by(*patch)),
                  test.executableBytesChanged);
    }
}

TEST(ScriptFixPatches, ADataArchiveTooShortFailsWithTheWriteError) {
    for (const WrittenBytes& test : fixed_edit_patches()) {
        // Patches that write no archive bytes are skipped, which leaves five of the six.
        if (test.archiveBytesChanged == 0) continue;
        SCOPED_TRACE(test.patch);
        TinyWorld tiny;
        BinaryFile archive(ByteArray(4096, 0x55));
        const std::string message = out_of_range_message([&] { test.make()->patch_data_file(archive, tiny.items, tiny.world); });
        EXPECT_TRUE(message.starts_with("Offset ") && message.ends_with(" is out of range from ByteArray")) << message;
    }
}

// jr $ra with li $v0, length in its delay slot.
std::vector<std::uint32_t> skip_handler_words(std::uint32_t length) { return {0x03E00008, 0x24020000 | length}; }

std::vector<std::uint32_t> words(const ByteArray& bytes, std::uint32_t count) {
    std::vector<std::uint32_t> result;
    // Reads count 32-bit words from the start of bytes.
    for (std::uint32_t i = 0; i < count; ++i) result.push_back(bytes.get_long(4 * i));
    return result;
}

TEST(ScriptFixPatches, NewInstructionsC5AndC6StepOverFiveAndThreeBytes) {
    TinyWorld tiny;
    PsxExeFile executable{BinaryFile(stock_fixture_game_files().mainExecutable)};
    PatchNeutralizeMapVariantChanges().patch_executable(executable, tiny.items, tiny.world);
    // C5 and then C6 are installed, each adding one two-word routine to the code area.
    PatchNeutralizeFlags().patch_executable(executable, tiny.items, tiny.world);

    // The later routine stands in front.
    ASSERT_EQ(executable.code_area.size(), PsxExeFile::CODE_AREA_BLOCK + 16);
    // The expected front is C6's routine, skipping 3 bytes, followed by C5's, skipping 5.
    std::vector<std::uint32_t> front = skip_handler_words(3);
    const std::vector<std::uint32_t> c5 = skip_handler_words(5);
    front.insert(front.end(), c5.begin(), c5.end());
    EXPECT_EQ(words(executable.code_area, 4), front);

    const std::uint32_t c5_entry = executable.get_long(event_script_handler_entry(0xC5));
    const std::uint32_t c6_entry = executable.get_long(event_script_handler_entry(0xC6));
    // The routine added last starts the code area, just below the load address, and C5's routine
    // follows 8 bytes later.
    EXPECT_EQ(c6_entry, executable.load_address - executable.code_area.size());
    EXPECT_EQ(c6_entry, c5_entry - 8);
    // Handler table slots are four bytes apart: C5 at 508712 and C6 at 508716.
    EXPECT_EQ(event_script_handler_entry(0xC5), 508712u);
    EXPECT_EQ(event_script_handler_entry(0xC6), 508716u);
}

TEST(ScriptFixPatches, ConsumablesAtFullHealth) {
    PatchAllowUsingConsumablesWhileFull patch;
    const PsxExeFile executable = stock_executable_patched_by(patch);
    // RAM address of each instruction, and what it becomes.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> instructions{
        {0x80034E58, 0}, {0x80035044, 0}, {0x80034EC8, 0}, {0x80034F3C, 0}, {0x80034FB0, 0x24020001}};
    for (const auto& [address, word] : instructions) {
        // A RAM address maps to a file offset by subtracting the load address and adding the
        // header size. A zero word is a MIPS nop, and 0x24020001 sets reg 2 to 1.
        EXPECT_EQ(executable.get_long(address - executable.load_address + PsxExeFile::HEADER_SIZE), word) << address;
    }
}

// The hint as stored in the room text table, escape codes included. In the C++ literal each
// doubled backslash is one character of the text.
constexpr char HINT[] =
    "\\CIf you go to the basement of my house\\Nthere is a treasure to be obtained.\\ALight the lamps starting "
    "with upper\\Nleft, then lower right, bottom left,\\Ncenter bottom, middle top, top right.\\AI'm certain "
    "you'll be quite pleased\\Nwith the fruits of your labor\\W2\\N";

TEST(PatchRemoveUselessCephas, MovesTheHintIntoSlot9AndEmptiesSlot78) {
    PatchRemoveUselessCephas patch;
    const ByteArray& stock = stock_fixture_game_files().dataArchive;
    const BinaryFile archive = stock_archive_patched_by(patch);

    const RoomTextTable before(10, BinaryFile(stock));
    const RoomTextTable after(10, archive);
    // The patch moves and empties slots without adding or removing any.
    ASSERT_EQ(after.texts.size(), before.texts.size());
    EXPECT_EQ(after.texts[9], HINT);
    EXPECT_EQ(after.texts[9].size(), 263u);
    EXPECT_EQ(after.texts[78], "");
    for (std::size_t slot = 0; slot < after.texts.size(); ++slot) {
        if (slot == 9 || slot == 78) continue;
        EXPECT_EQ(after.texts[slot], before.texts[slot]) << slot;
    }

    // The section keeps its place and size; its texts are packed from its
    // start and zero bytes follow them.
    EXPECT_EQ(after.block_offset, before.block_offset);
    EXPECT_EQ(after.block_size, before.block_size);
    // Offsets are 16-bit words, one per slot, and the first text starts two bytes past them: with
    // 79 texts, at 2 * 79 + 2 = 160. Each text takes its length plus one end byte, which gives the
    // next offset.
    std::uint32_t end = 2 * static_cast<std::uint32_t>(after.texts.size()) + 2;
    for (std::size_t slot = 0; slot < after.texts.size(); ++slot) {
        EXPECT_EQ(archive.get_word(after.block_offset + 2 * static_cast<std::uint32_t>(slot)), end) << slot;
        end += static_cast<std::uint32_t>(after.texts[slot].size()) + 1;
    }
    // Every byte from the end of the last text to the end of the section must be zero.
    for (std::uint32_t p = after.block_offset + end; p < after.block_offset + after.block_size; ++p) {
        ASSERT_EQ(archive.get_byte(p), 0) << p;
    }

    // Outside map 10: 36 places of three bytes, of which the filler held
    // none.
    const std::size_t text_bytes_changed =
        changed_bytes(stock.slice(before.block_offset, before.block_offset + before.block_size),
                      archive.slice(after.block_offset, after.block_offset + after.block_size));
    EXPECT_EQ(changed_bytes(stock, archive) - text_bytes_changed, 36u * 3u);
}

// The stock archive with map 10's texts replaced.
BinaryFile archive_with_map_10_texts(const std::vector<std::string>& texts) {
    BinaryFile archive(stock_fixture_game_files().dataArchive);
    RoomTextTable table(10, archive);
    table.texts = texts;
    // write_back stores the new texts into map 10's section of this archive copy.
    table.write_back(archive);
    return archive;
}

TEST(PatchRemoveUselessCephas, AShortTextTableOrTooLittleRoomIsNotWrittenBack) {
    const RoomTextTable stock(10, BinaryFile(stock_fixture_game_files().dataArchive));
    // Texts that fill the section to its last byte, the hint's slot short.
    std::vector<std::string> full(79, "x");
    // 79 one-letter texts take 160 bytes of offsets plus two bytes each, 318 in all.
    const std::size_t used = 2 * 79 + 2 + 79 * 2;
    // Lengthening slot 0 by block_size - 318 fills the section exactly: 318 - 2 + (block_size -
    // 317) + 1 = block_size. Moving the 263-character hint into slot 9 and emptying slot 78 then
    // needs 261 more bytes than there are.
    full[0] = std::string(stock.block_size - used + 1, 'y');
    struct Case {
        std::size_t texts;
        std::vector<std::string> table;
        std::string message;
    };
    // Nine texts lack slot 9 and 78 texts lack slot 78, so both fail as reads of a missing slot.
    const std::vector<Case> cases{
        {9, std::vector<std::string>(9, "t"), "vector"},
        {78, std::vector<std::string>(78, "t"), "vector"},
        {79, full, "String data is bigger than in original room"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.texts);
        BinaryFile archive = archive_with_map_10_texts(test.table);
        const ByteArray block_before = archive.slice(stock.block_offset, stock.block_offset + stock.block_size);
        TinyWorld tiny;
        const auto run = [&] { PatchRemoveUselessCephas().patch_data_file(archive, tiny.items, tiny.world); };
        // The two kinds of failure come through different helpers, so the expected message picks
        // which helper to call.
        if (test.message == "vector") {
            EXPECT_EQ(out_of_range_message(run), test.message);
        } else {
            EXPECT_EQ(randomizer_error(run), test.message);
        }
        // In all three cases the section keeps the bytes it had before the run.
        EXPECT_EQ(archive.slice(stock.block_offset, stock.block_offset + stock.block_size), block_before);
    }
}

}  // namespace
}  // namespace kelmora
