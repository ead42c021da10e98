/*
 * Tests three patches of the item data: removing the item fanfare and writing item info into the
 * main executable, and rewriting the global strings. The strings patch writes its file in a
 * working folder on its data pass and stores that file's block-rounded size in the executable on
 * its executable pass. Each test builds a fresh executable from the stock fixture and compares it
 * byte by byte with an unpatched copy, so a check confirms both the intended writes and that
 * nothing else moved. StringsRun ties one scratch working folder to one PatchEditGlobalStrings,
 * whose data pass must come before its executable pass, since the latter writes the size measured
 * by the former.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamefiles/global_strings.hpp"
#include "patches/texts/patch_apply_items_info.hpp"
#include "patches/texts/patch_edit_global_strings.hpp"
#include "patches/texts/patch_remove_items_fanfare.hpp"
#include "support/game_file_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/scratch_folder.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::read_file;

// The main executable of the full-size synthetic files, whose item records
// give most items the fanfare (0) and every fifth item another value.
PsxExeFile stock_executable() { return PsxExeFile(BinaryFile(testing::stock_fixture_game_files().mainExecutable)); }

// Counts the byte positions at which the two arrays differ, so a test can compare that count with
// the number of writes it expects.
std::size_t changed_bytes(const ByteArray& before, const ByteArray& after) {
    EXPECT_EQ(before.size(), after.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
    return changed;
}

TEST(RemoveItemsFanfare, OnlyTheFanfareValuesBecome52AndOnce) {
    TinyWorld tiny;
    PsxExeFile executable = stock_executable();
    const PsxExeFile stock = executable;
    PatchRemoveItemsFanfare().patch_executable(executable, tiny.items, tiny.world);

    std::size_t fanfares = 0;
    for (std::uint32_t id = 0; id < ITEM_COUNT; ++id) {
        // Item records lie 8 bytes apart from 689636 and the fanfare value is byte 5 of each; item
        // 3, for example, has it at 689636 + 24 + 5 = 689665.
        const std::uint32_t value = 689636 + 8 * id + 5;
        if (stock.get_byte(value) == 0) {
            ++fanfares;
            EXPECT_EQ(executable.get_byte(value), 52) << id;
        } else {
            EXPECT_EQ(executable.get_byte(value), stock.get_byte(value)) << id;
        }
    }
    // The fixture holds 72 zero values, and a changed-byte count of exactly that many shows no
    // byte outside them was touched.
    EXPECT_EQ(fanfares, 72u);
    EXPECT_EQ(changed_bytes(stock, executable), fanfares);

    const PsxExeFile once = executable;
    // The values are now 52, so a second run finds no zero to replace and must leave the
    // executable as it was.
    PatchRemoveItemsFanfare().patch_executable(executable, tiny.items, tiny.world);
    EXPECT_TRUE(executable == once);
}

TEST(ApplyItemsInfo, WritesSlotAndTierOfEveryItemButNothing) {
    TinyWorld tiny;
    PsxExeFile executable = stock_executable();
    const PsxExeFile stock = executable;
    // Distinct high and low bytes reveal the byte order in which the words are written.
    tiny.items.items[2].slot = 0x0102;
    tiny.items.items[2].tier = 0x0304;
    PatchApplyItemsInfo().patch_executable(executable, tiny.items, tiny.world);

    // Item 2's 10-byte record starts at 640592 + 20 = 640612: the slot 0x0102 is stored low byte
    // first, bytes 2 and 3 keep their stock values, and the tier follows at 640616.
    EXPECT_EQ(executable.slice(640612, 640618), (ByteArray{0x02, 0x01, stock[640614], stock[640615], 0x04, 0x03}));
    // Starting at 1 leaves out item 0, whose record must not be written.
    for (std::uint32_t id = 1; id < ITEM_COUNT; ++id) {
        EXPECT_EQ(executable.get_word(640592 + 10 * id), tiny.items.items[id].slot) << id;
        EXPECT_EQ(executable.get_word(640592 + 10 * id + 4), tiny.items.items[id].tier) << id;
    }
    // Only the two words of items 1 to 89 change; "Nothing" (item 0) stays.
    for (std::uint32_t position = 0; position < executable.size(); ++position) {
        if (executable[position] == stock[position]) continue;
        // within is the byte's place inside its 10-byte record: places 0-1 hold the slot and 4-5
        // the tier, 640602 is where record 1 starts, and 640592 + 900 is just past record 89.
        const std::uint32_t within = (position - 640592) % 10;
        EXPECT_TRUE(position >= 640602 && position < 640592 + 900 && (within < 2 || (within >= 4 && within < 6)))
            << position;
    }
}

TEST(ApplyItemsInfo, AnItemWhoseSlotTheBuildLacksStops) {
    TinyWorld tiny;
    // Clearing item 7's slot makes the patch throw, and the message names the item so the gap can
    // be traced.
    tiny.items.items[7].slot.reset();
    tiny.items.items[7].tier.reset();
    PsxExeFile executable = stock_executable();
    EXPECT_EQ(randomizer_error([&] { PatchApplyItemsInfo().patch_executable(executable, tiny.items, tiny.world); }),
              "This build lacks the slot of the item 'Spirit Wand'");
}

// The small synthetic files in a working folder; ETC_USA.R holds "String n"
// for n = 0 to 127 and 512 to 639, the others absent.
struct StringsRun {
    testing::ScratchFolder scratch;
    WorkingFolder folder{scratch.file("tmp_dump/")};
    TinyWorld tiny;
    // A 16-byte dummy archive is enough, since the checks read only the strings file written in
    // the folder.
    BinaryFile dataArchive{ByteArray(16, 0)};
    PsxExeFile executable = stock_executable();
    // One patch object serves both passes, so the size it records on the data pass is still there
    // for the executable pass.
    PatchEditGlobalStrings patch{folder};

    // Copies the small fixture files into the folder before any pass reads the strings file.
    StringsRun() { testing::write_fixture_working_folder(testing::small_fixture_game_files(), folder.root()); }

    std::string path() const { return folder.path(GLOBAL_STRINGS_FILE); }
    void data_pass() { patch.patch_data_file(dataArchive, tiny.items, tiny.world); }
    void executable_pass() { patch.patch_executable(executable, tiny.items, tiny.world); }
};

TEST(EditGlobalStrings, ItemNamesAndOneSharedRandomizerString) {
    StringsRun run;
    // Naming item 5 like string 100 tests that equal texts share one stored copy.
    run.tiny.items.items[5].name = "String 100";
    run.data_pass();

    const BinaryFile file(run.path());
    const std::vector<std::string> strings = read_global_strings(file);
    // Strings 0 to 41 all read "Randomizer", and their offset words all equal the first one, so a
    // single copy serves them all.
    for (std::uint32_t i = 0; i < 42; ++i) {
        EXPECT_EQ(strings[i], "Randomizer") << i;
        EXPECT_EQ(file.get_word(2 * i), file.get_word(0)) << i;
    }
    // The explicit length keeps the terminating zero in the pattern, so the search matches a whole
    // string rather than the prefix of a longer one.
    const std::string randomizer("Randomizer\0", 11);
    EXPECT_EQ(std::search(file.begin(), file.end(), randomizer.begin(), randomizer.end()) - file.begin(),
              file.get_word(0));
    // No second copy may exist after the first.
    EXPECT_EQ(std::search(file.begin() + file.get_word(0) + 1, file.end(), randomizer.begin(), randomizer.end()),
              file.end());
    EXPECT_EQ(strings[42], "String 42");
    EXPECT_EQ(strings[127], "String 127");
    // Item names start at string 512, so item 0 lands at 512 and item 89 at 601.
    EXPECT_EQ(strings[512], "Nothing");
    EXPECT_EQ(strings[512 + 30], "String 542");  // "Item 0x1E" keeps the game's string
    EXPECT_EQ(strings[512 + 89], "Curious Key");
    EXPECT_EQ(strings[639], "String 639");
    // An item named like an earlier string shares its copy.
    EXPECT_EQ(file.get_word(2 * (512 + 5)), file.get_word(2 * 100));
    // Absent strings point at the zero byte in front of the data.
    EXPECT_EQ(file.get_word(2 * 128), 2048);
    EXPECT_EQ(file.get_byte(2048), 0);

    // The patch records the size of the file it wrote, which the executable pass then uses.
    EXPECT_EQ(run.patch.size(), file.size());
    const PsxExeFile stock = run.executable;
    run.executable_pass();
    // The size word is rounded up to whole 2048-byte blocks; a 2049-byte file, for example, would
    // give 4096.
    EXPECT_EQ(run.executable.get_word(53312), (file.size() + 2047) / 2048 * 2048);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < stock.size(); ++i) changed += stock[i] != run.executable[i] ? 1 : 0;
    // At most the two bytes of that word may change, and nothing before it.
    EXPECT_LE(changed, 2u);
    EXPECT_EQ(run.executable.slice(0, 53312), stock.slice(0, 53312));
}

TEST(EditGlobalStrings, SizeRaisedToWholeBlocksWithinSixteenBits) {
    struct Case {
        std::uint32_t size;
        std::uint16_t word;  // 0 where it fails
    };
    // 63488 is 31 blocks, the largest multiple of 2048 below 65536. 63489 rounds up to 65536, one
    // more than 16 bits hold, so it fails.
    const Case cases[] = {{0, 0},         {2048, 2048}, {2049, 4096}, {4096, 4096},
                          {63488, 63488}, {63489, 0},   {65535, 0},   {65536, 0}};
    for (const Case& c : cases) {
        // A zero word marks an expected failure, except at size 0, whose true result is 0 and is
        // checked directly.
        if (c.word != 0 || c.size == 0) {
            EXPECT_EQ(global_strings_size_word(c.size), c.word) << c.size;
        } else {
            EXPECT_EQ(randomizer_error([&] { global_strings_size_word(c.size); }),
                      "Global strings file is too big for its size to be expressed as a word")
                << c.size;
        }
    }
}

// A file that the executable could not announce is never saved.
TEST(EditGlobalStrings, AFileTooBigForTheExecutableFailsBeforeItIsSaved) {
    StringsRun run;
    BinaryFile stock(run.path());
    std::vector<std::string> strings = read_global_strings(stock);
    // String 100 becomes 60000 characters, so the next data pass would produce a file whose
    // rounded size is past 63488.
    strings[100] = std::string(60000, 'x');
    stock.clear();
    write_global_strings(stock, strings);
    stock.save(run.path());

    EXPECT_EQ(randomizer_error([&] { run.data_pass(); }),
              "Global strings file is too big for its size to be expressed as a word");
    // The file on disk is still byte for byte what was saved before the pass, and the patch
    // recorded no size.
    EXPECT_EQ(read_file(run.path()), static_cast<const ByteArray&>(stock));
    EXPECT_EQ(run.patch.size(), 0u);
}

}  // namespace
}  // namespace kelmora
