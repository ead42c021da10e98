/*
 * Tests the nightmare dream patch: the list of script records it edits, the new-game flags it
 * adds, the bytes it writes into maps of the stock archive, and its refusals. Each record names a
 * map, an offset inside that map and replacement bytes, and map_position turns the map and offset
 * into an archive position through the map table. Only the setting value 1 removes the scenes,
 * adding ten scene-removal records after the seven base edits. Every refusal must leave the
 * archive as it was, including one raised by the completion checks made after the edits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/patch_list.hpp"
#include "patches/scripts/patch_dream_cutscenes.hpp"
#include "support/changed_bytes.hpp"
#include "support/game_file_fixture.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/out_of_range_message.hpp"
#include "support/randomizer_error.hpp"
#include "support/stock_patch_run.hpp"

namespace kelmora {
namespace {

using testing::changed_bytes;
using testing::stock_fixture_game_files;

const ByteArray& stock_archive() { return stock_fixture_game_files().dataArchive; }

// The archive position of a byte of a map.
std::uint32_t map_position(const ByteArray& archive, std::uint32_t map, std::uint32_t offset) {
    // The map table entry holds the map's start in the archive as a 32-bit value, and the offset
    // is added to it. For example, map 44 at 0x22BD1 is that start plus 0x22BD1.
    return archive.get_long(MapTable::entry_position(map)) + offset;
}

// Lists the map of each record in list order, so the tests check order as well as content.
std::vector<std::int32_t> maps_of(const std::vector<ScriptPatch>& patches) {
    std::vector<std::int32_t> maps;
    for (const ScriptPatch& patch : patches) maps.push_back(patch.map);
    return maps;
}

TEST(DreamCutscenePatches, BaseEditsThenTheSceneRemovals) {
    const std::vector<std::int32_t> base{44, 123, 362, 435, 436, 437, 438};
    EXPECT_EQ(maps_of(dream_cutscene_patches(PatchDreamCutscenes(0))), base);
    std::vector<std::int32_t> all = base;
    // Removal appends ten records, some of them on the same map twice, and the base seven still
    // come first.
    all.insert(all.end(), {44, 47, 47, 449, 435, 436, 437, 438, 440, 440});
    EXPECT_EQ(maps_of(dream_cutscene_patches(PatchDreamCutscenes(1))), all);
    // Only the value 1 removes the scenes.
    EXPECT_EQ(dream_cutscene_patches(PatchDreamCutscenes(2)).size(), 7u);
    EXPECT_EQ(maps_of(dream_completion_checks()), (std::vector<std::int32_t>{44, 435, 436, 437, 438}));
    // Completion checks carry no replacement: they only compare script bytes.
    for (const ScriptPatch& check : dream_completion_checks()) EXPECT_TRUE(check.replacement.empty());
}

TEST(PatchDreamCutscenes, FiveNewGameFlagsOnlyWhenTheScenesGo) {
    TinyWorld tiny;
    tiny.items.newGameFlags = {{0xD001, 0}};
    // With 0, prepare adds nothing. With 1, it appends five flags after the one already held.
    PatchDreamCutscenes(0).prepare(tiny.items);
    EXPECT_EQ(tiny.items.newGameFlags, (std::vector<NewGameFlag>{{0xD001, 0}}));
    PatchDreamCutscenes(1).prepare(tiny.items);
    EXPECT_EQ(tiny.items.newGameFlags, (std::vector<NewGameFlag>{
                                           {0xD001, 0}, {0xD400, 1}, {0xD389, 0}, {0xD389, 5}, {0xD389, 2}, {0xD389, 1}}));
}

TEST(PatchDreamCutscenes, TheListHandsItTheSceneRemoval) {
    for (const bool remove : {false, true}) {
        RandomizerSettings settings;
        // The setting is a bool here, and the list must turn it into the patch's value so that
        // true gives the five flags.
        settings.dreamDungeonMode = true;
        settings.removeDreamCutscenes = remove;
        TinyWorld tiny;
        // The list is cleared so the count holds only the flags the dream patch added.
        tiny.items.newGameFlags.clear();
        for (PatchListEntry& entry : build_patch_list(settings, WorkingFolder())) {
            if (entry.name == "PatchDreamCutscenes") entry.patch->prepare(tiny.items);
        }
        EXPECT_EQ(tiny.items.newGameFlags.size(), remove ? 5u : 0u);
    }
}

BinaryFile patched_archive(std::uint8_t remove_dream_cutscenes) {
    PatchDreamCutscenes patch(remove_dream_cutscenes);
    return testing::stock_archive_patched_by(patch);
}

TEST(PatchDreamCutscenes, WritesSevenOrSeventeenRecords) {
    struct Case {
        std::uint8_t removeDreamCutscenes;
        std::size_t bytesChanged;
    };
    // 23 and 44 bytes written; one zero byte of map 362 stays.
    for (const Case& test : {Case{0, 23 - 1}, Case{1, 23 - 1 + 44}}) {
        SCOPED_TRACE(int{test.removeDreamCutscenes});
        const BinaryFile archive = patched_archive(test.removeDreamCutscenes);
        // Each record's replacement must be found at its map position, read through the patched
        // archive's map table.
        for (const ScriptPatch& patch : dream_cutscene_patches(PatchDreamCutscenes(test.removeDreamCutscenes))) {
            const std::uint32_t at = map_position(archive, patch.map, patch.offset);
            EXPECT_EQ(archive.slice(at, at + static_cast<std::uint32_t>(patch.replacement.size())), patch.replacement)
                << patch.map;
        }
        // This is 22 bytes with 0 and 66 bytes with 1.
        EXPECT_EQ(changed_bytes(stock_archive(), archive), test.bytesChanged);
    }
    // Two of the records.
    const BinaryFile archive = patched_archive(1);
    EXPECT_EQ(archive.slice(map_position(archive, 44, 0x22BD1), map_position(archive, 44, 0x22BD1) + 3),
              (ByteArray{0x02, 0x41, 0x00}));
    EXPECT_EQ(archive.slice(map_position(archive, 440, 0x268A4), map_position(archive, 440, 0x268A4) + 3),
              (ByteArray{0x2E, 0x80, 0xFF}));
}

// Holds the byte to corrupt, the setting to run with, and the refusal text expected.
struct Refusal {
    std::uint32_t map;
    std::uint32_t offset;
    std::uint8_t removeDreamCutscenes;
    std::string message;  // empty: the patch runs
};

TEST(PatchDreamCutscenes, AnUnexpectedByteLeavesTheArchiveUnchanged) {
    const std::vector<Refusal> cases{
        {44, 0x22BD3, 0, "Nightmare scenes: unexpected script bytes in map 44"},
        {438, 0x287F0, 1, "Nightmare scenes: unexpected script bytes in map 438"},
        // The scene removals are checked only when they are made.
        {449, 0x28581, 0, ""},
        {449, 0x28581, 1, "Nightmare scenes: unexpected script bytes in map 449"},
        // Completion code is checked in both settings, after the edits.
        {437, 0x28A6B, 0, "Nightmare scenes: unexpected completion code in map 437"},
        {44, 0x22C12, 1, "Nightmare scenes: unexpected completion code in map 44"},
    };
    TinyWorld tiny;
    BinaryFile archive(stock_archive());
    for (const Refusal& test : cases) {
        SCOPED_TRACE(test.message.empty() ? std::to_string(test.map) : test.message);
        testing::restore_bytes(archive, stock_archive());
        const std::uint32_t at = map_position(archive, test.map, test.offset);
        // Flipping bit 0x40 changes the byte whatever its stock value.
        archive.set_byte(at, archive.get_byte(at) ^ 0x40);
        PatchDreamCutscenes patch(test.removeDreamCutscenes);
        // randomizer_error yields an empty string when nothing is thrown, which matches the case
        // where the patch runs.
        EXPECT_EQ(randomizer_error([&] { patch.patch_data_file(archive, tiny.items, tiny.world); }), test.message);
        // A refusal leaves only the byte changed here.
        EXPECT_EQ(changed_bytes(stock_archive(), archive) == 1, !test.message.empty());
    }
}

TEST(PatchDreamCutscenes, ASecondRunFailsAtTheFirstRecord) {
    for (const std::uint8_t remove : {0, 1}) {
        TinyWorld tiny;
        // The archive already holds the edits of one run.
        BinaryFile archive = patched_archive(remove);
        const ByteArray once = archive;
        // Map 44 heads the base list, so its record is checked first, and it now holds the
        // replacement instead of the stock bytes.
        EXPECT_EQ(randomizer_error([&] { PatchDreamCutscenes(remove).patch_data_file(archive, tiny.items, tiny.world); }),
                  "Nightmare scenes: unexpected script bytes in map 44");
        EXPECT_EQ(changed_bytes(once, archive), 0u);
    }
}

TEST(PatchDreamCutscenes, ScriptsPastTheArchiveFailAsAnOutOfRangeRead) {
    TinyWorld tiny;
    // Empty maps: every script position lies past the end.
    BinaryFile archive = testing::make_archive({});
    // Both failures are reads, so they report "vector" and never the write error.
    EXPECT_EQ(out_of_range_message([&] { PatchDreamCutscenes(1).patch_data_file(archive, tiny.items, tiny.world); }),
              "vector");
    // Too short for the map table.
    BinaryFile front(ByteArray(100, 0));
    EXPECT_EQ(out_of_range_message([&] { PatchDreamCutscenes(0).patch_data_file(front, tiny.items, tiny.world); }),
              "vector");
}

}  // namespace
}  // namespace kelmora
