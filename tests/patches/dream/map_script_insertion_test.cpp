/*
 * Tests for add_map_script, which adds a script, a table-B root and a trigger event to one map's
 * object section inside an archive. Helpers place a built section as map 5 or map 10, with empty
 * maps before it and a "Next" map after it, then read back the section's twelve header words and
 * its root tables. On map 5 the old section is kept and grown copies of the root tables, code,
 * entity list, block and event list are appended behind it; map 10 grows in place. The tests also
 * check signed 16-bit root limits, list capacities, the text slots passed to the emitter, and that
 * every refusal leaves the archive byte for byte as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/map_object_section.hpp"
#include "patches/dream/map_script_insertion.hpp"
#include "support/child_process.hpp"
#include "support/dream_village_fixture.hpp"
#include "support/enemy_map_fixture.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/out_of_range_message.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

using testing::entity_record;
using testing::scripted_object_section;
using Roots = std::array<std::vector<std::int16_t>, 6>;
using Words = std::array<std::uint32_t, 12>;

// Most tests put the section at map 5, where the grown lists are appended; the map-10 tests
// further down check growth in place instead.
constexpr std::uint32_t MAP = 5;
constexpr TriggerRectangle RECTANGLE{3, 4, 5, 6};
// Three bytes long, so after an area that ends on a whole word it leaves one 0xFF fill byte.
const ByteArray SCRIPT{0x6E, 0x01, 0xFF};

// Index 3 of the seven sections is the object section; the last one holds the room texts, and the
// rest stay empty.
ByteArray map_with(const ByteArray& section, const std::vector<std::string>& texts = {"Hello", "World"}) {
    return testing::make_map({{}, {}, {}, section, {}, {}, testing::make_room_texts(texts, 0)});
}

// The "Next" map after the tested one shows whether later maps were moved intact when the tested
// map grew.
BinaryFile archive_with(const ByteArray& section, std::uint32_t map = MAP) {
    std::vector<ByteArray> maps(map + 2);
    maps[map] = map_with(section);
    maps[map + 1] = map_with({}, {"Next"});
    return testing::make_archive(maps);
}

ByteArray object_section(const BinaryFile& archive, std::uint32_t map = MAP) {
    return extract_map_section(archive, map, MapHeader::OBJECT_SECTION);
}

// As the tests use them: words 6 to 11 start the six root tables, word 0 the entity list, word 1
// the block, word 2 the event list, and word 4 the offset list.
Words words_of(const ByteArray& section) {
    Words words{};
    for (std::uint32_t i = 0; i < words.size(); ++i) words[i] = section.get_long(4 * i);
    return words;
}

// Roots are read as signed 16-bit values, so 0x8000 comes back negative; a table ends where the
// next table starts.
std::vector<std::int16_t> roots_between(const ByteArray& section, std::uint32_t start, std::uint32_t end) {
    std::vector<std::int16_t> roots;
    for (std::uint32_t p = start; p < end; p += 2) roots.push_back(static_cast<std::int16_t>(section.get_word(p)));
    return roots;
}

// Builds an emitter that ignores the text-slot context and always yields the same script.
ScriptEmitter returns(const ByteArray& script) {
    return [script](TextSlotContext&) { return script; };
}

// An object section with a few entities and events, whose code holds two
// scripts of 8 bytes each.
testing::ObjectSectionParts plain_parts(std::size_t events = 2) {
    testing::ObjectSectionParts parts;
    parts.spriteTable = {0, 0};
    parts.palettes = {testing::palette_of(3)};
    parts.entities = {entity_record(0x00, 0x31), entity_record(0x40, 0x32)};
    for (std::size_t i = 0; i < events; ++i) {
        // Byte 4 of each 8-byte event alternates between 0x80 and 0x81, which are the top bit plus
        // the index of a table-B root.
        parts.events.push_back(ByteArray{1, 2, 1, 2, static_cast<std::uint8_t>(0x80 + i % 2), 0, 0, 0});
    }
    return parts;
}

// Two scripts of 8 bytes each, each closed by 0xFF; the second one begins at offset 8 of the code.
const ByteArray TWO_SCRIPTS{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0xFF, 0x20, 0x21, 0x22, 0x23,
                            0x24, 0x25, 0x26, 0xFF};

// Roots of the two scripts when the tables hold `count` roots.
std::int16_t first_script(std::size_t count) { return static_cast<std::int16_t>(2 * count); }
// Roots count from word 6, so the code begins after count 2-byte roots: for count 4, the scripts
// sit at 8 and 16.
std::int16_t second_script(std::size_t count) { return static_cast<std::int16_t>(2 * count + 8); }

TEST(MapScriptInsertion, AppendsTheScriptAreaAndTheListsBehindTheOldSection) {
    // Five roots in all (A: 1, B: 2, E: 1), so adding one to table B moves the code from 10 to 12
    // bytes after word 6.
    const Roots roots{{{first_script(4)}, {second_script(4), 0}, {}, {}, {first_script(4)}, {}}};
    const ByteArray old_section = scripted_object_section(plain_parts(), roots, TWO_SCRIPTS);
    BinaryFile archive = archive_with(old_section);
    const ByteArray next_map_texts = testing::make_room_texts({"Next"}, 0);

    add_map_script(archive, MAP, RECTANGLE, returns(SCRIPT));

    const ByteArray section = object_section(archive);
    const Words old = words_of(old_section);
    const Words words = words_of(section);
    // The old section's size; the appended root tables start exactly there.
    const auto z = static_cast<std::uint32_t>(old_section.size());
    // The old section stays in place, header words apart.
    EXPECT_EQ(section.slice(48, z), old_section.slice(48, z));
    EXPECT_EQ(words[3], old[3]);
    EXPECT_EQ(words[4], old[4]);
    EXPECT_EQ(words[5], old[5]);
    // The new root tables: one more root in table B, every positive root 2 further.
    EXPECT_EQ(words[6], z);
    // Six roots now take 12 bytes, yet the roots shown are 10, 18 and 26, so the tables are
    // expected to start the code 10 bytes after word 6 here; the checks below pin the code at that
    // same +10.
    EXPECT_EQ(roots_between(section, words[6], words[7]), (std::vector<std::int16_t>{10}));
    EXPECT_EQ(roots_between(section, words[7], words[8]), (std::vector<std::int16_t>{18, 0, 26}));
    EXPECT_EQ(words[8], words[9]);
    EXPECT_EQ(words[9], words[10]);
    EXPECT_EQ(roots_between(section, words[10], words[11]), (std::vector<std::int16_t>{10}));
    // The old code (with the builder's padding) and the script at root 26,
    // 0xFF bytes up to a whole word.
    const std::uint32_t old_code = old[0] - (old[6] + 8);
    EXPECT_EQ(section.slice(words[6] + 10, words[6] + 10 + old_code), old_section.slice(old[6] + 8, old[0]));
    EXPECT_EQ(26u, 10 + old_code);
    EXPECT_EQ(section.slice(words[6] + 26, words[6] + 29), SCRIPT);
    // 0xFF bytes fill from the script's end up to word 0, so the new script area ends on a whole
    // word.
    EXPECT_EQ(section.slice(words[6] + 29, words[0]), ByteArray(words[0] - words[6] - 29, 0xFF));
    EXPECT_EQ((words[0] - words[6]) % 4, 0u);
    // Copies of the entity list, the block and the event list with the new event.
    EXPECT_EQ(section.slice(words[0], words[1]), old_section.slice(old[0], old[0] + 44));
    EXPECT_EQ(section.slice(words[1], words[2]), old_section.slice(old[1], old[2]));
    ByteArray events = old_section.slice(old[2], old[2] + 16);
    // The new event holds the RECTANGLE bytes and 0x82 (0x80 | 2, the new root's index in table
    // B), followed by a 4-byte zero end record.
    events.add_bytes({3, 4, 5, 6, 0x82, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(section.slice(words[2], static_cast<std::uint32_t>(section.size())), events);

    // The map's later sections moved with the grown section; the next map
    // follows it.
    const MapTable table = MapTable::read(archive);
    const ByteArray map = archive.slice(table.entries[MAP], table.entries[MAP + 1]);
    const MapHeader header = parse_map_header(map);
    // The difference between header offsets 3 and 4 is the object section's length inside the map,
    // so the map's later sections moved behind the grown section.
    EXPECT_EQ(header.offsets[4] - header.offsets[3], section.size());
    const ByteArray texts = testing::make_room_texts({"Hello", "World"}, 0);
    EXPECT_EQ(map.slice(header.offsets[6], header.offsets[6] + static_cast<std::uint32_t>(texts.size())), texts);
    // The grown map still fills a whole number of 2048-byte units.
    EXPECT_EQ(map.size() % 2048, 0u);
    // The next map's texts are its only non-empty section, so they start 28 bytes into it; finding
    // them there shows the map moved whole.
    EXPECT_EQ(archive.slice(table.entries[MAP + 1] + 28, table.entries[MAP + 1] + 28 + 9), next_map_texts);
}

TEST(MapScriptInsertion, IndexOfTheNewScriptAndGrowthOfTheRoots) {
    struct Case {
        const char* what;
        Roots roots;
        std::vector<std::int16_t> newB;
        std::uint8_t scriptByte;
    };
    // First case: tables A {4} and F {8} give 2 roots; B becomes {0, new}, so roots move 4 (4 to
    // 8, 8 to 12), the new root is 8 + 16 = 24, and its index is 1 (0x81). Second case: B {0, 8,
    // 16} plus D {0} give 4 roots; one more moves roots by 2, the new root is 10 + 16, and its
    // index is 3.
    const std::vector<Case> cases{
        {"table B empty: a 0 root first, roots 4 further",
         Roots{{{first_script(2)}, {}, {}, {}, {}, {second_script(2)}}}, {0, 8 + 16}, 0x81},
        {"table B with three roots: roots 2 further",
         Roots{{{}, {0, first_script(4), second_script(4)}, {}, {0}, {}, {}}}, {0, 10, 18, 10 + 16}, 0x83},
    };
    for (const Case& test : cases) {
        BinaryFile archive = archive_with(scripted_object_section(plain_parts(), test.roots, TWO_SCRIPTS));
        add_map_script(archive, MAP, RECTANGLE, returns(SCRIPT));
        const ByteArray section = object_section(archive);
        const Words words = words_of(section);
        EXPECT_EQ(roots_between(section, words[7], words[8]), test.newB) << test.what;
        // The new event follows the two old 8-byte events; its byte 4 holds 0x80 | the new root's
        // index.
        EXPECT_EQ(section.get_byte(words[2] + 16 + 4), test.scriptByte) << test.what;
    }
}

// A section built by hand: the root tables from byte 48, the code, then an
// entity list that is only its end record, no block, an event list that is
// only its end record, and bytes up to a whole word.
ByteArray hand_section(const Roots& roots, const ByteArray& code, const std::vector<ByteArray>& events = {}) {
    // Bytes 0 to 47 hold the twelve header words, which are written last, once every offset is
    // known; words 3 to 5 all point at 48, so their lists are empty.
    ByteArray section(48, 0);
    Words words{};
    words[3] = words[4] = words[5] = 48;
    for (std::size_t t = 0; t < roots.size(); ++t) {
        words[6 + t] = static_cast<std::uint32_t>(section.size());
        for (const std::int16_t root : roots[t]) section.add_word(static_cast<std::uint16_t>(root));
    }
    section.add_bytes(code);
    words[0] = static_cast<std::uint32_t>(section.size());
    section.add_long(0);
    // An empty block: word 1 equals word 2, and the event list starts right after the entity end
    // record.
    words[1] = words[2] = static_cast<std::uint32_t>(section.size());
    for (const ByteArray& event : events) section.add_bytes(event);
    section.add_long(0);
    while (section.size() % 4 != 0) section.add_byte(0xEE);
    for (std::uint32_t i = 0; i < words.size(); ++i) section.set_long(4 * i, words[i]);
    return section;
}

TEST(MapScriptInsertion, SignedCapacities) {
    struct Case {
        const char* what;
        Roots roots;
        std::uint32_t codeSize;
        const char* message;
        std::int16_t newRoot;
    };
    // A root must stay at most 0x7FFF. With B {2}, 2 + 0x7FFB ends the code at 0x7FFD; one added
    // root moves it to 0x7FFF, where the new script goes, and one byte more would need 0x8000.
    // With A {2}, B gains two roots (0 first), so the code moves 4. Existing roots overflow the
    // same way: 0x7FFE + 2 and 0x7FFC + 4 both reach 0x8000.
    const std::vector<Case> cases{
        {"one root added, the code area ending 0x7FFD bytes after word 6", Roots{{{}, {2}, {}, {}, {}, {}}}, 0x7FFB,
         "", 0x7FFF},
        {"one root added, one byte more", Roots{{{}, {2}, {}, {}, {}, {}}}, 0x7FFC,
         "Dream prompt: new process signed capacity", 0},
        {"two roots added, the code area ending 0x7FFB bytes after word 6", Roots{{{2}, {}, {}, {}, {}, {}}}, 0x7FF9,
         "", 0x7FFF},
        {"two roots added, one byte more", Roots{{{2}, {}, {}, {}, {}, {}}}, 0x7FFA,
         "Dream prompt: new process signed capacity", 0},
        {"a root of 0x7FFE, one root added", Roots{{{}, {4, 0x7FFE}, {}, {}, {}, {}}}, 0x7FFC,
         "Dream prompt: script signed capacity", 0},
        {"a root of 0x7FFC, two roots added", Roots{{{4, 0x7FFC}, {}, {}, {}, {}, {}}}, 0x7FFC,
         "Dream prompt: script signed capacity", 0},
    };
    for (const Case& test : cases) {
        // The code is one run of 0x42 bytes, and the roots point into it.
        BinaryFile archive = archive_with(hand_section(test.roots, ByteArray(test.codeSize, 0x42)));
        const BinaryFile before = archive;
        EXPECT_EQ(randomizer_error([&] { add_map_script(archive, MAP, RECTANGLE, returns(SCRIPT)); }), test.message)
            << test.what;
        // A refused insertion must leave the archive unchanged; the unused newRoot of 0 is never
        // checked.
        if (test.message[0] != 0) {
            EXPECT_TRUE(archive == before) << test.what;
            continue;
        }
        const ByteArray section = object_section(archive);
        const Words words = words_of(section);
        EXPECT_EQ(roots_between(section, words[7], words[8]).back(), test.newRoot) << test.what;
        EXPECT_EQ(section.slice(words[6] + 0x7FFF, words[6] + 0x7FFF + 3), SCRIPT) << test.what;
    }
}

TEST(MapScriptInsertion, TableBHoldsAtMost128Roots) {
    // Adding to 127 roots makes 128, the most table B accepts; a 129th root is refused.
    for (const std::size_t count : {127u, 128u}) {
        Roots roots;
        roots[1].assign(count, 0);
        // The first root points at the code start (count two-byte roots); the other roots stay 0.
        roots[1][0] = static_cast<std::int16_t>(2 * count);
        BinaryFile archive = archive_with(hand_section(roots, ByteArray(4, 0x42)));
        const BinaryFile before = archive;
        const std::string error =
            randomizer_error([&] { add_map_script(archive, MAP, RECTANGLE, returns(SCRIPT)); });
        if (count == 127) {
            EXPECT_EQ(error, "");
            const ByteArray section = object_section(archive);
            // With no old events, the new event sits at word 2, and its byte 4 is 0x80 | 127 =
            // 0xFF.
            EXPECT_EQ(section.get_byte(words_of(section)[2] + 4), 0xFF);
        } else {
            EXPECT_EQ(error, "Dream prompt: B hook capacity");
            EXPECT_TRUE(archive == before);
        }
    }
}

TEST(MapScriptInsertion, AtMost63EventsBeforeTheNewOne) {
    for (const std::size_t count : {63u, 64u}) {
        const std::vector<ByteArray> events(count, ByteArray{1, 1, 1, 1, 0x81, 0, 0, 0});
        BinaryFile archive = archive_with(hand_section(Roots{{{}, {2}, {}, {}, {}, {}}}, ByteArray(4, 0x42), events));
        const BinaryFile before = archive;
        const std::string error =
            randomizer_error([&] { add_map_script(archive, MAP, RECTANGLE, returns(SCRIPT)); });
        // 63 old events plus the new one are accepted; a 64th old event is refused.
        EXPECT_EQ(error, count == 63 ? "" : "Dream prompt: event list capacity");
        if (count == 64) {
            EXPECT_TRUE(archive == before);
        }
    }
}

TEST(MapScriptInsertion, EntityListCopies) {
    const Roots roots{{{}, {2}, {}, {}, {}, {}}};
    // Returns the size of the copied entity list, words[1] - words[0]; with_end false overwrites
    // the end record that follows the count 20-byte records.
    const auto copied = [&](std::size_t count, bool with_end) {
        testing::ObjectSectionParts parts = plain_parts();
        parts.entities.assign(count, entity_record(0x00, 0x44));
        ByteArray section = scripted_object_section(parts, roots, ByteArray(4, 0x42));
        if (!with_end) section.set_long(words_of(section)[0] + 20 * static_cast<std::uint32_t>(count), 0x01010101);
        BinaryFile archive = archive_with(section);
        add_map_script(archive, MAP, RECTANGLE, returns(SCRIPT));
        const Words words = words_of(object_section(archive));
        return words[1] - words[0];
    };
    // 128 records with no end record are copied as 128 × 20 = 2560 bytes; 127 with an end record
    // take 2540 + 4 = 2544; an empty list is just its 4-byte end.
    EXPECT_EQ(copied(128, false), 2560u);
    EXPECT_EQ(copied(127, true), 2544u);
    EXPECT_EQ(copied(0, true), 4u);

    testing::ObjectSectionParts parts = plain_parts();
    ByteArray section = scripted_object_section(parts, roots, ByteArray(4, 0x42));
    // This overwrites the end record after the two 20-byte records, so no end record comes before
    // the block, and the call is refused.
    section.set_long(words_of(section)[0] + 40, 0x01010101);  // no end record before word 1
    BinaryFile archive = archive_with(section);
    EXPECT_EQ(randomizer_error([&] { add_map_script(archive, MAP, RECTANGLE, returns(SCRIPT)); }),
              "Dream prompt: entity terminator");
}

TEST(MapScriptInsertion, TextSlotsThatTheCodeRefersTo) {
    struct Case {
        ByteArray code;
        std::set<std::uint32_t> slots;
    };
    // The cases show a slot as the low 7 bits of a byte with its top bit set, found right after
    // 0x0D or two bytes after 0x5C (0x85 gives 5, 0xFF gives 127); 0x5C followed by 0x85 and then
    // 0x01 names none, and a trailing 0x0D names none.
    const std::vector<Case> cases{
        {{0x0D, 0x85, 0x00, 0x00}, {5}},
        {{0x5C, 0x00, 0x85, 0x00}, {5}},
        {{0x5C, 0x85, 0x01, 0x00}, {}},
        {{0x00, 0x0D, 0x80, 0x0D, 0x81, 0x5C, 0x0D, 0xFF}, {0, 1, 127}},
        {{0x01, 0x02, 0x03, 0x0D}, {}},
    };
    for (const Case& test : cases) {
        BinaryFile archive = archive_with(hand_section(Roots{{{}, {2}, {}, {}, {}, {}}}, test.code));
        std::set<std::uint32_t> seen;
        // The emitter copies the slots the existing code refers to, as add_map_script gathers them
        // before it asks for the new script.
        add_map_script(archive, MAP, RECTANGLE, [&seen](TextSlotContext& context) {
            seen = context.slotsInUse;
            return SCRIPT;
        });
        EXPECT_EQ(seen, test.slots) << ::testing::PrintToString(test.code);
    }
}

struct LayoutCase {
    const char* what;
    std::function<void(ByteArray&)> change;
    const char* message;
};

TEST(MapScriptInsertion, MalformedSectionsAreRefusedBeforeTheArchiveChanges) {
    // Three roots take 6 bytes, so the scripts sit at 6 and 14; table F holds a single 0 root that
    // the "table F" case turns negative.
    const Roots roots{{{first_script(3)}, {second_script(3)}, {}, {}, {}, {0}}};
    const auto word = [](ByteArray& s, std::uint32_t i, std::uint32_t value) { s.set_long(4 * i, value); };
    // Each change breaks one layout rule: word 6 inside the header, the entity list after the
    // block, tables out of order, a negative root, an odd or too-small code start, a root at the
    // code's end, or a block that is not a whole number of words.
    const std::vector<LayoutCase> cases{
        {"word 6 below 48", [&](ByteArray& s) { word(s, 6, 44); }, "Dream prompt: sprite lists"},
        {"word 1 below word 0", [&](ByteArray& s) { word(s, 1, words_of(s)[0] - 4); }, "Dream prompt: sprite lists"},
        {"word 8 below word 7", [&](ByteArray& s) { word(s, 8, words_of(s)[7] - 2); }, "Dream prompt: script order"},
        {"a negative root", [](ByteArray& s) { s.set_word(words_of(s)[6], 0xFFFE); }, "Dream prompt: negative root"},
        {"a negative root in table F", [](ByteArray& s) { s.set_word(words_of(s)[11], 0x8000); },
         "Dream prompt: negative F root"},
        {"an odd code start", [](ByteArray& s) { s.set_word(words_of(s)[6], first_script(3) + 1); },
         "Dream prompt: code boundary"},
        {"a root into the root tables", [](ByteArray& s) { s.set_word(words_of(s)[6], 2); },
         "Dream prompt: code boundary"},
        {"a root past the code", [](ByteArray& s) { s.set_word(words_of(s)[7], words_of(s)[0] - words_of(s)[6]); },
         "Dream prompt: script root bounds"},
        {"a block whose size is not a whole word", [&](ByteArray& s) { word(s, 1, words_of(s)[1] + 2); },
         "Dream prompt: cluster alignment"},
    };
    for (const LayoutCase& test : cases) {
        ByteArray section = scripted_object_section(plain_parts(), roots, TWO_SCRIPTS);
        test.change(section);
        BinaryFile archive = archive_with(section);
        const BinaryFile before = archive;
        EXPECT_EQ(randomizer_error([&] {
                      // The emitter also appends text to the map bytes, so these cases check that
                      // text written before a refusal is not kept either.
                      add_map_script(archive, MAP, RECTANGLE, [](TextSlotContext& context) {
                          context.mapBytes.add_bytes({'T', 'e', 'x', 't', 0});
                          return SCRIPT;
                      });
                  }),
                  test.message)
            << test.what;
        EXPECT_TRUE(archive == before) << test.what;
    }
    // 40 bytes is shorter than the 48-byte header; this is reported as std::out_of_range with the
    // message "vector", not as a randomizer error.
    ByteArray short_section(40, 0);
    BinaryFile archive = archive_with(short_section);
    EXPECT_EQ(out_of_range_message([&] { add_map_script(archive, MAP, RECTANGLE, returns(SCRIPT)); }), "vector");
}

TEST(MapScriptInsertion, EmitterTextsGoIntoTheMap) {
    BinaryFile archive = archive_with(scripted_object_section(plain_parts(), Roots{{{}, {2}, {}, {}, {}, {}}}, TWO_SCRIPTS));
    add_map_script(archive, MAP, RECTANGLE, [](TextSlotContext& context) {
        context.mapBytes.add_bytes({'N', 'e', 'w', 0});
        return SCRIPT;
    });
    const MapTable table = MapTable::read(archive);
    const ByteArray map = archive.slice(table.entries[MAP], table.entries[MAP + 1]);
    const MapHeader header = parse_map_header(map);
    const ByteArray texts = testing::make_room_texts({"Hello", "World"}, 0);
    // Text that the emitter appends to context.mapBytes lands right after the map's existing room
    // texts at header offset 6.
    EXPECT_EQ(map.slice(header.offsets[6], header.offsets[6] + static_cast<std::uint32_t>(texts.size()) + 4),
              [&] {
                  ByteArray expected = texts;
                  expected.add_bytes({'N', 'e', 'w', 0});
                  return expected;
              }());
}

TEST(MapScriptInsertion, TwoCallsInARow) {
    // Table B {4, 12}. The first call makes 3 roots, so these become 6 and 14 and the new root is
    // 22; after the 5-byte script, one 0xFF fills to 28.
    const Roots roots{{{}, {first_script(2), second_script(2)}, {}, {}, {}, {}}};
    const ByteArray old_section = scripted_object_section(plain_parts(), roots, TWO_SCRIPTS);
    BinaryFile archive = archive_with(old_section);
    const ByteArray first{0xA1, 0xA2, 0xA3, 0xA4, 0xFF};
    const ByteArray second{0xB1, 0xFF};
    add_map_script(archive, MAP, RECTANGLE, returns(first));
    const Words after_first = words_of(object_section(archive));
    add_map_script(archive, MAP, {9, 9, 9, 9}, returns(second));

    const ByteArray section = object_section(archive);
    const Words words = words_of(section);
    // The second call makes 4 roots, moving each by 2 (8, 16, 24); its script follows the 16 + 5 +
    // 1 bytes of code at 8 + 22 = 30.
    EXPECT_EQ(roots_between(section, words[7], words[8]), (std::vector<std::int16_t>{8, 16, 24, 30}));
    const ByteArray code = section.slice(words[6] + 8, words[0]);
    ByteArray expected = TWO_SCRIPTS;
    expected.add_bytes(first);
    expected.add_byte(0xFF);  // the first area's fill
    expected.add_bytes(second);
    EXPECT_EQ(code, expected);
    // Three copies of each list; the header finds the last.
    EXPECT_GT(words[0], after_first[2]);
    EXPECT_EQ(section.slice(words[2], words[2] + 16), old_section.slice(words_of(old_section)[2], words_of(old_section)[2] + 16));
    EXPECT_EQ(section.slice(words[2] + 16, static_cast<std::uint32_t>(section.size())),
              (ByteArray{3, 4, 5, 6, 0x82, 0, 0, 0, 9, 9, 9, 9, 0x83, 0, 0, 0, 0, 0, 0, 0}));
}

// Map 10 grows in place: the script area where it ends, the event list at
// its end record, every pointer behind the insertions moved.
TEST(MapScriptInsertion, MapTenGrowsInPlace) {
    testing::ObjectSectionParts parts = plain_parts();
    parts.definitions = {{48, testing::sprite_definition(48, 40, {}, 0, 0, 0x5D)}};
    // An entry of 0xFFFFFFFF shows that map 10's in-place growth can pass a sprite-table entry
    // without a definition.
    parts.spriteTable = {48, 0xFFFFFFFF};
    const Roots roots{{{}, {first_script(1)}, {}, {}, {}, {}}};
    ByteArray old_section = scripted_object_section(parts, roots, TWO_SCRIPTS);
    const Words old = words_of(old_section);
    // The offset list points at the event list, then ends.
    old_section.set_long(old[4], old[2]);
    BinaryFile archive = archive_with(old_section, 10);

    add_map_script(archive, 10, RECTANGLE, returns(SCRIPT));

    const ByteArray section = object_section(archive, 10);
    const Words words = words_of(section);
    // Root tables at the same place: one more root; the code, the script, fill.
    EXPECT_EQ(words[6], old[6]);
    // One root in B {2}; one more gives 4 table bytes, so 2 becomes 4, the 18 old code bytes
    // follow, and the new root is 4 + 18 = 22.
    EXPECT_EQ(roots_between(section, words[7], words[8]), (std::vector<std::int16_t>{4, 4 + 18}));
    const std::uint32_t growth = words[0] - old[0];
    EXPECT_EQ((growth) % 4, 0u);
    EXPECT_EQ(section.slice(words[6] + 4, words[6] + 4 + 18), old_section.slice(old[6] + 2, old[0]));
    EXPECT_EQ(section.slice(words[6] + 22, words[6] + 25), SCRIPT);
    // Everything behind moved by the growth; the event list by 8 more past its end.
    EXPECT_EQ(words[1], old[1] + growth);
    EXPECT_EQ(words[2], old[2] + growth);
    // The offset list itself lies in front of the insertion, but its pointer at the event list is
    // moved by the growth.
    EXPECT_EQ(section.get_long(old[4]), old[2] + growth);
    EXPECT_EQ(section.slice(words[2], words[2] + 24),
              [&] {
                  ByteArray events = old_section.slice(old[2], old[2] + 16);
                  events.add_bytes({3, 4, 5, 6, 0x81, 0, 0, 0});
                  return events;
              }());
    EXPECT_EQ(section.get_long(words[2] + 24), 0u);
    // The section grows by the script area's growth plus the 8-byte new event.
    EXPECT_EQ(section.size(), old_section.size() + growth + 8);
    // In front of the insertion nothing moved.
    EXPECT_EQ(section.slice(48, old[4]), old_section.slice(48, old[4]));
    EXPECT_EQ(section.slice(old[5], old[6]), old_section.slice(old[5], old[6]));
}

// The records of the event list from word 2 up to its end record.
std::vector<ByteArray> events_at_word_2(const ByteArray& section) {
    std::vector<ByteArray> events;
    // Reads 8-byte records until a long of zero, which is the end record.
    for (std::uint32_t p = words_of(section)[2]; section.get_long(p) != 0; p += 8) events.push_back(section.slice(p, p + 8));
    return events;
}

// Both ways of growing a section keep the old events and add the new one
// behind them, whether the list was empty, short or full; the block before
// the list (empty in the hand-built section) and the offset list's pointer
// at the event list keep pointing where they did.
TEST(MapScriptInsertion, TheNewEventFollowsTheOldOnesOnEveryMap) {
    struct Case {
        const char* what;
        std::uint32_t map;
        std::size_t events;
        bool emptyBlock;
    };
    const std::vector<Case> cases{
        {"map 5, no events", MAP, 0, false},
        {"map 5, one event", MAP, 1, false},
        {"map 5, 63 events", MAP, 63, false},
        {"map 10, no events", 10, 0, false},
        {"map 10, one event", 10, 1, false},
        {"map 10, 63 events", 10, 63, false},
        {"map 10, no events and no block", 10, 0, true},
        {"map 10, one event and no block", 10, 1, true},
    };
    for (const Case& test : cases) {
        // Old events use index byte 0x80; each tested section has one table-B root, so the new
        // event's index byte is 0x81.
        const std::vector<ByteArray> old_events(test.events, ByteArray{1, 2, 1, 2, 0x80, 0, 0, 0});
        ByteArray old_section;
        if (test.emptyBlock) {
            old_section = hand_section(Roots{{{}, {2}, {}, {}, {}, {}}}, ByteArray(4, 0x42), old_events);
        } else {
            testing::ObjectSectionParts parts = plain_parts(0);
            parts.events = old_events;
            old_section = scripted_object_section(parts, Roots{{{}, {first_script(1)}, {}, {}, {}, {}}}, TWO_SCRIPTS);
            // The offset list points at the event list, then ends.
            const Words old = words_of(old_section);
            old_section.set_long(old[4], old[2]);
        }
        const Words old = words_of(old_section);
        BinaryFile archive = archive_with(old_section, test.map);

        add_map_script(archive, test.map, RECTANGLE, returns(SCRIPT));

        const ByteArray section = object_section(archive, test.map);
        const Words words = words_of(section);
        std::vector<ByteArray> expected = old_events;
        expected.push_back(ByteArray{3, 4, 5, 6, 0x81, 0, 0, 0});
        EXPECT_EQ(events_at_word_2(section), expected) << test.what;
        // ASSERT stops the case before slicing when the block bounds are reversed.
        ASSERT_LE(words[1], words[2]) << test.what;
        EXPECT_EQ(section.slice(words[1], words[2]), old_section.slice(old[1], old[2])) << test.what;
        if (!test.emptyBlock && test.map == 10) {
            // Only the scripted map-10 sections point their offset list at the event list; that
            // pointer must follow the list to its new place.
            EXPECT_EQ(section.get_long(old[4]), words[2]) << test.what;
        }
    }
}

TEST(MapScriptInsertion, AMapLargerThanTheLoaderTakesIsRefusedBeforeItsSectionsAreRead) {
    // A map of exactly the loader's capacity is read, and here its sprite
    // lists are refused; one byte more and the map is refused at once.
    for (const std::uint32_t extra : {0u, 1u}) {
        ByteArray section = scripted_object_section(plain_parts(), Roots{{{}, {2}, {}, {}, {}, {}}}, TWO_SCRIPTS);
        // Word 6 at 44 lies inside the header, so a map that passes the size check is refused for
        // its sprite lists.
        section.set_long(4 * 6, 44);
        ByteArray map = testing::make_map({{}, {}, {}, section, {}, {}, {}});
        // The map is padded with zero bytes to exactly MAP_LOADER_CAPACITY or one byte more.
        map.resize(MAP_LOADER_CAPACITY + extra, 0);
        std::vector<ByteArray> maps(MAP + 2);
        maps[MAP] = map;
        maps[MAP + 1] = map_with({}, {"Next"});
        BinaryFile archive = testing::make_archive(maps);
        EXPECT_EQ(randomizer_error([&] { add_map_script(archive, MAP, RECTANGLE, returns(SCRIPT)); }),
                  extra == 0 ? "Dream prompt: sprite lists" : "Dream prompt: map loader capacity")
            << extra;
    }
}

TEST(MapScriptInsertion, ALargeMapTenFailsAtOnceInBoundedMemory) {
    // Map 10 moves the pointers of its sprite table: four million entries
    // would take about 200 MB, twelve times the map.
    testing::ObjectSectionParts parts = plain_parts();
    // Four million zero entries make a map far above the loader's capacity.
    parts.spriteTable.assign(4000000, 0);
    BinaryFile archive =
        archive_with(scripted_object_section(parts, Roots{{{}, {first_script(1)}, {}, {}, {}, {}}}, TWO_SCRIPTS), 10);
    // The child limits its address-space growth to 128 MiB and reports a thrown message with the
    // prefix "exception: "; the expected message shows the map is refused before that much memory
    // is used.
    EXPECT_EQ(testing::in_child_process([] { testing::limit_address_space_growth(128u << 20); },
                                        [&] {
                                            add_map_script(archive, 10, RECTANGLE, returns(SCRIPT));
                                            return std::string("added");
                                        }),
              "exception: Dream prompt: map loader capacity");
}

TEST(MapScriptInsertion, MapTenRefusesPointersOutsideTheSection) {
    testing::ObjectSectionParts parts = plain_parts();
    parts.spriteTable = {0, 0};
    const Roots roots{{{}, {first_script(1)}, {}, {}, {}, {}}};
    ByteArray section = scripted_object_section(parts, roots, TWO_SCRIPTS);
    const Words words = words_of(section);
    const auto size = static_cast<std::uint32_t>(section.size());

    ByteArray definition_outside = section;
    // The long at word 3 points 28 bytes before the section's end, and this is refused as a sprite
    // pointer out of bounds.
    definition_outside.set_long(words[3], size - 28);
    BinaryFile archive = archive_with(definition_outside, 10);
    EXPECT_EQ(randomizer_error([&] { add_map_script(archive, 10, RECTANGLE, returns(SCRIPT)); }),
              "Dream prompt: sprite pointer bounds");

    ByteArray pointer_outside = section;
    // Word 4's first long points 4 bytes past the section's end; the refusal must leave the
    // archive unchanged.
    pointer_outside.set_long(words[4], size + 4);
    archive = archive_with(pointer_outside, 10);
    const BinaryFile before = archive;
    EXPECT_EQ(randomizer_error([&] { add_map_script(archive, 10, RECTANGLE, returns(SCRIPT)); }),
              "Dream prompt: relative pointer bounds");
    EXPECT_TRUE(archive == before);
}

}  // namespace
}  // namespace kelmora
