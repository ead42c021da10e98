/*
 * Tests the instant-text installer on the fixture executable. It checks fifteen words of the
 * dialogue routine in a fixed order, then a digest of the whole routine, and only then writes
 * anything. It places the instant routine and the render hook in front of the code area, then
 * turns one jump and one call in the file into jumps to them. Each refusal must leave the file
 * bytes and the 2048-byte code area unchanged. File offsets become addresses as offset + load
 * address - 2048, which places the routine's first word 0x277B4 at 0x80046FB4.
 */
#include "patches/speedups/instant_text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/fnv1a_64.hpp"
#include "patches/exe_file_offset.hpp"
#include "support/game_file_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

// The fixture's executable: the stock words of the dialogue routine in
// filler, at the stock load address.
PsxExeFile fixture_executable() { return PsxExeFile(BinaryFile(testing::stock_fixture_game_files().mainExecutable)); }

// The digest of the fixture's dialogue routine: its 3,852 bytes from file
// offset 0x277B4.
uint64_t fixture_digest() {
    const ByteArray& bytes = testing::stock_fixture_game_files().mainExecutable;
    // 3852 is 0xF0C bytes, so the span runs from 0x277B4 to 0x286BF, the bounds probed in
    // DigestCoversTheWholeRoutine.
    return fnv1a_64(bytes.data() + 0x277B4, 3852);
}

// File offsets of the fifteen checked words, in the order they are checked.
const std::vector<uint32_t> CHECKED_WORDS{0x277B4, 0x277E8, 0x27804, 0x27854, 0x27858, 0x2785C, 0x27868, 0x2786C,
                                          0x278E8, 0x278EC, 0x278F0, 0x285D0, 0x28694, 0x28884, 0x28888};

std::string mismatch_at(uint32_t file_offset) {
    // The 2048-byte header is not loaded, so an offset maps to its load address minus 2048.
    // 0x277B4 gives 2147774388, which is 0x80046FB4.
    return "Instant text: incompatible native dialogue routine at " +
           std::to_string(file_offset + testing::FIXTURE_LOAD_ADDRESS - 2048);
}

const std::string DIGEST_DIFFERS = "Instant text: dialogue decoder/control flow differs from verified USA v1.1";

// The words at which two files of the same size differ, by offset.
std::map<uint32_t, uint32_t> changed_words(const ByteArray& before, const ByteArray& after) {
    std::map<uint32_t, uint32_t> words;
    // Scans aligned words up to after's size and reads before at the same offsets, so both must be
    // at least that long.
    for (uint32_t offset = 0; offset + 4 <= after.size(); offset += 4) {
        if (after.get_long(offset) != before.get_long(offset)) words[offset] = after.get_long(offset);
    }
    return words;
}

std::vector<uint32_t> words_of(const ByteArray& bytes, uint32_t start, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < count; ++i) words.push_back(bytes.get_long(start + 4 * i));
    return words;
}

TEST(InstantText, InstallsBothRoutinesAndDivertsTheTwoInstructions) {
    PsxExeFile executable = fixture_executable();
    TinyWorld tiny;
    PatchInstantText(fixture_digest()).patch_executable(executable, tiny.items, tiny.world);

    // The instant routine (78 words) in front of the render hook (34 words),
    // in front of the code area's 2048 bytes.
    const ByteArray& code = executable.code_area;
    // 2048 + 312 + 136 = 2496 bytes. Offset 304 holds the routine's last two words (jr $ra and the
    // frame pop) and offset 312 the hook's first word.
    ASSERT_EQ(code.size(), 2048u + 312 + 136);
    EXPECT_EQ(words_of(code, 0, 3), (std::vector<uint32_t>{0x3C02801F, 0x8C425358, 0x00000000}));
    EXPECT_EQ(words_of(code, 304, 2), (std::vector<uint32_t>{0x03E00008, 0x27BD0020}));
    EXPECT_EQ(words_of(code, 312, 3), (std::vector<uint32_t>{0x14A0001D, 0x00000000, 0x3C02801F}));

    // The hook ends where the 2048-byte block starts, and the routine ends where the hook starts.
    // The expected words are J (0x08) and JAL (0x0C) opcodes carrying the target address shifted
    // right by two in their low 26 bits.
    const uint32_t render_hook = testing::FIXTURE_LOAD_ADDRESS - 2048 - 136;
    const uint32_t instant_routine = render_hook - 312;
    EXPECT_EQ(changed_words(testing::stock_fixture_game_files().mainExecutable, executable),
              (std::map<uint32_t, uint32_t>{{0x278E8, 0x08000000 | (render_hook >> 2 & 0x3FFFFFF)},
                                            {0x28884, 0x0C000000 | (instant_routine >> 2 & 0x3FFFFFF)}}));
}

// Routines added before and after keep their places: in the saved file the
// two diverted instructions lead to the routines' first words.
TEST(InstantText, RoutinesKeepTheirAddressesAmongOtherAddedCode) {
    PsxExeFile executable = fixture_executable();
    const uint32_t before = executable.add_routine({0x11, 0x11, 0x11, 0x11});
    install_instant_text(executable, fixture_digest());
    const uint32_t after = executable.add_routine({0x22, 0x22, 0x22, 0x22});
    executable.finalize();

    // The load address is read from the finished file's header, so the addresses are mapped the
    // way the saved file maps them.
    const uint32_t load_address = executable.get_long(24);
    const auto word_at = [&](uint32_t address) { return executable.get_long(address - load_address + 2048); };
    // Rebuilds a J or JAL destination from its 26-bit field, assuming the target lies in the
    // 0x80000000 segment.
    const auto target = [](uint32_t jump) { return 0x80000000 | (jump & 0x3FFFFFF) << 2; };
    // 0x800470E8 is file offset 0x278E8 and 0x80048084 is 0x28884, the two diverted words.
    EXPECT_EQ(word_at(target(word_at(0x800470E8))), 0x14A0001Du);
    EXPECT_EQ(word_at(target(word_at(0x80048084))), 0x3C02801Fu);
    // 312 bytes apart means the routine still sits directly in front of the hook after the other
    // routines are added.
    EXPECT_EQ(target(word_at(0x800470E8)) - target(word_at(0x80048084)), 312u);
    EXPECT_EQ(word_at(before), 0x11111111u);
    EXPECT_EQ(word_at(after), 0x22222222u);
}

// Nothing changes when a check fails.
void expect_refused(PsxExeFile& executable, const std::optional<uint64_t>& digest, const std::string& message) {
    const ByteArray bytes = executable;
    EXPECT_EQ(randomizer_error([&] { install_instant_text(executable, digest); }), message);
    EXPECT_EQ(static_cast<const ByteArray&>(executable), bytes);
    // The code area must still be its initial 2048 zero bytes, so no routine was added.
    EXPECT_EQ(executable.code_area, ByteArray(2048, 0));
}

TEST(InstantText, EachCheckedWordNamesItsAddressInDecimal) {
    EXPECT_EQ(mismatch_at(CHECKED_WORDS.front()),
              "Instant text: incompatible native dialogue routine at 2147774388");
    for (const uint32_t offset : CHECKED_WORDS) {
        PsxExeFile executable = fixture_executable();
        // Flipping bit 16 makes exactly this one word differ, and the error must name that word's
        // own address.
        executable.set_long(offset, executable.get_long(offset) ^ 0x00010000);
        expect_refused(executable, fixture_digest(), mismatch_at(offset));
    }
}

TEST(InstantText, TheEarliestChangedWordIsReported) {
    PsxExeFile executable = fixture_executable();
    // Index 9 is changed before index 2, yet index 2 is reported: the checks follow the list
    // order, not the order of the writes.
    executable.set_long(CHECKED_WORDS[9], 1);
    executable.set_long(CHECKED_WORDS[2], 1);
    expect_refused(executable, fixture_digest(), mismatch_at(CHECKED_WORDS[2]));
    // The words come before the digest, known or not.
    expect_refused(executable, std::nullopt, mismatch_at(CHECKED_WORDS[2]));
}

// The digest covers the routine's bytes from its first word to 0x286BF.
TEST(InstantText, DigestCoversTheWholeRoutine) {
    // 0x27900 is not among the checked words, so only the digest notices it. 0x286BF is the last
    // byte covered.
    for (const uint32_t offset : {0x27900u, 0x286BFu}) {
        PsxExeFile executable = fixture_executable();
        executable.set_byte(offset, executable.get_byte(offset) ^ 0xFF);
        expect_refused(executable, fixture_digest(), DIGEST_DIFFERS);
    }
    // These bytes lie one before and one after the covered span, so changing them must not stop
    // the install.
    for (const uint32_t offset : {0x277B3u, 0x286C0u}) {
        PsxExeFile executable = fixture_executable();
        executable.set_byte(offset, executable.get_byte(offset) ^ 0xFF);
        EXPECT_EQ(randomizer_error([&] { install_instant_text(executable, fixture_digest()); }), "") << offset;
    }
    PsxExeFile executable = fixture_executable();
    // A digest that does not match is refused the same way as changed bytes.
    expect_refused(executable, fixture_digest() + 1, DIGEST_DIFFERS);
}

TEST(InstantText, AnUnknownDigestStopsAfterTheWords) {
    PsxExeFile executable = fixture_executable();
    expect_refused(executable, std::nullopt,
                   "This build lacks the digest of the stock dialogue routine (dialogue_routine_digest.txt of its "
                   "game data folder), which instant text needs");
}

TEST(InstantText, AddressesOutsideTheLoadedFile) {
    const std::string message = "Instant text: executable address is outside declared load range";
    PsxExeFile high_load = fixture_executable();
    // With the load address 0x80046FB8, the routine's first word 0x80046FB4 falls four bytes below
    // the loaded range.
    high_load.set_long(24, 0x80046FB8);
    expect_refused(high_load, fixture_digest(), message);

    // The last checked word runs past the end of the file.
    ByteArray cut = testing::stock_fixture_game_files().mainExecutable;
    // The last checked word at 0x28888 needs 0x2888C bytes, so this file is one byte short of it.
    cut.resize(0x2888B);
    PsxExeFile short_file{BinaryFile(cut)};
    expect_refused(short_file, fixture_digest(), message);
}

TEST(ExeFileOffset, WordsInsideTheLoadedFile) {
    ByteArray executable(0x1000, 0);
    executable.set_long(24, 0x80010000);
    // The image starts at offset 2048. 0x800107FC maps to 0xFFC, the last whole word of a
    // 0x1000-byte file, while 0x800107FD would run one byte past the end.
    EXPECT_EQ(exe_file_offset(executable, 0x80010000), 2048u);
    EXPECT_EQ(exe_file_offset(executable, 0x800107FC), 0xFFCu);
    const std::string message = "Instant text: executable address is outside declared load range";
    EXPECT_EQ(randomizer_error([&] { exe_file_offset(executable, 0x8000FFFF); }), message);
    EXPECT_EQ(randomizer_error([&] { exe_file_offset(executable, 0x800107FD); }), message);
    EXPECT_EQ(randomizer_error([&] { exe_file_offset(executable, 0x00000010); }), message);
}

}  // namespace
}  // namespace kelmora
