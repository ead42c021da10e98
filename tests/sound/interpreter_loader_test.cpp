/*
 * Tests loading the game executable and the sound archive from disk and booting the driver through
 * the interpreter fixture. Each test builds file bytes in memory, writes them into a TempFolder
 * and loads them, then checks where text lands in RAM, which fault and error text a short or
 * missing file gives, and that boot_driver resets the sound chip, sets gp and runs both
 * initialisation steps in order. The last test joins loading and booting into one run.
 */
#include "sound/interpreter_test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sound::test {
namespace {

using namespace mips;
using InterpreterLoader = InterpreterTest;

// A PlayStation executable: the 2,048-byte header with the load address and
// text size words, followed by the text bytes.
std::vector<uint8_t> executable(uint32_t load_address, uint32_t text_size, const std::vector<uint8_t>& text) {
    // Only the magic at offset 0, the load address word at 0x18 and the text size word at 0x1C are
    // set; the rest of the header stays zero.
    std::vector<uint8_t> bytes(2048, 0);
    const char magic[] = "PS-X EXE";
    std::copy(magic, magic + 8, bytes.begin());
    for (int i = 0; i < 4; ++i) {
        // Little-endian, so a load address of 0x80010000 puts bytes 00 00 01 80 at offsets 0x18 to
        // 0x1B.
        bytes[0x18 + i] = static_cast<uint8_t>(load_address >> (8 * i));
        bytes[0x1C + i] = static_cast<uint8_t>(text_size >> (8 * i));
    }
    // The text size word is written independently of the bytes appended here, so a case can
    // declare more text than the file holds.
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// Bytes run 1, 2, 3 and so on, wrapping to 0 at index 255, so copied text stands out against
// cleared RAM.
std::vector<uint8_t> counting_bytes(std::size_t count) {
    std::vector<uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}

TEST_F(InterpreterLoader, ExecutableTextGoesToItsLoadAddressOnClearedRam) {
    struct Case {
        const char* name;
        uint32_t load_address;
        uint32_t text_size;
        std::size_t text_in_file;
        uint32_t ram_offset;
        std::size_t copied;
    };
    // The copied count is the smallest of the declared text size, the text in the file and the
    // room left in RAM. In the last-but-one case RAM ends at 0x200000, and 0x200000 - 0x1FFFF8
    // leaves room for only 8 of the 16 bytes, with nothing wrapping to the start.
    const Case cases[] = {
        {"text size within the file", 0x80010000, 16, 32, 0x10000, 16},
        {"segment bits ignored", 0xA0010000, 16, 16, 0x10000, 16},
        {"text size beyond the file", 0x80010000, 0x100000, 8, 0x10000, 8},
        {"text running past the end of RAM", 0x801FFFF8, 16, 16, 0x1FFFF8, 8},
        {"no text", 0x80010000, 16, 0, 0x10000, 0},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so SetUp is called again to clear RAM, the globals and the
        // error stream before each case.
        SetUp();
        TempFolder folder;
        // Seeded bytes, one of them at the last RAM byte, which the full comparison below expects
        // to be zero after loading.
        ram[5] = 0xEE;
        ram[0x1FFFFF] = 0xEE;
        const auto text = counting_bytes(c.text_in_file);
        const std::string path = folder.write("KELM_CD.EXE", executable(c.load_address, c.text_size, text));
        ASSERT_TRUE(load_executable_image(path)) << c.name;
        EXPECT_EQ(g_dead, 0) << c.name;
        // g_exe holds the whole file, header included, whatever the declared text size.
        EXPECT_EQ(g_exe.size(), 2048 + c.text_in_file) << c.name;
        std::vector<uint8_t> expected(RAM_BYTES, 0);
        std::copy_n(text.begin(), c.copied, expected.begin() + c.ram_offset);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ram.begin())) << c.name;
    }
}

// After RAM is changed in and outside the text, relaying from g_exe clears it and copies the text
// again; bytes 01 02 03 04 read back as the word 0x04030201.
TEST_F(InterpreterLoader, LayingTheImageAgainRestoresIt) {
    TempFolder folder;
    const std::string path = folder.write("KELM_CD.EXE", executable(0x80010000, 4, {1, 2, 3, 4}));
    ASSERT_TRUE(load_executable_image(path));
    ram[0x10000] = 9;
    ram[0x20000] = 9;
    ASSERT_TRUE(lay_executable_image());
    EXPECT_EQ(ram_word(0x80010000), 0x04030201u);
    EXPECT_EQ(ram[0x20000], 0);
}

TEST_F(InterpreterLoader, ExecutableShorterThanItsHeaderIsAShortRead) {
    // Zero bytes; 0x1F bytes, which end one byte short of a complete text size word; and 2047
    // bytes, one short of the header.
    for (const std::size_t length : {std::size_t{0}, std::size_t{0x1F}, std::size_t{2047}}) {
        SetUp();
        TempFolder folder;
        ram[5] = 0xEE;
        const std::string path = folder.write("KELM_CD.EXE", counting_bytes(length));
        EXPECT_FALSE(load_executable_image(path)) << length;
        EXPECT_EQ(g_dead, FAULT_FILE) << length;
        EXPECT_EQ(errors.str(), "") << length;
        // RAM is still found cleared after the failed load.
        EXPECT_EQ(ram[5], 0) << length;
    }
}

TEST_F(InterpreterLoader, MissingFilesFaultWithThePathAndTheSystemsText) {
    TempFolder folder;
    const std::string exe = folder.file("KELM_CD.EXE");
    EXPECT_FALSE(load_executable_image(exe));
    EXPECT_EQ(g_dead, FAULT_FILE);
    EXPECT_EQ(errors.str(), exe + ": No such file or directory\n");

    // Resets g_dead and the error stream so the archive half is checked on its own.
    SetUp();
    const std::string sound = folder.file("SOUND.BIN");
    EXPECT_FALSE(load_sound_archive(sound));
    EXPECT_EQ(g_dead, FAULT_FILE);
    EXPECT_EQ(errors.str(), sound + ": No such file or directory\n");
    EXPECT_TRUE(g_sound.empty());
}

TEST_F(InterpreterLoader, FolderReadsShortWithoutAMessage) {
    TempFolder folder;
    std::vector<uint8_t> bytes{1, 2, 3};
    // file("") names the folder itself; the read fails, empties the output vector and writes no
    // message.
    EXPECT_FALSE(slurp(folder.file(""), bytes));
    EXPECT_EQ(g_dead, FAULT_FILE);
    EXPECT_EQ(errors.str(), "");
    EXPECT_TRUE(bytes.empty());
}

TEST_F(InterpreterLoader, SoundArchiveIsReadWhole) {
    TempFolder folder;
    const auto archive = counting_bytes(3 << 20);  // more than one read piece
    ASSERT_TRUE(load_sound_archive(folder.write("SOUND.BIN", archive)));
    EXPECT_EQ(g_sound, archive);
    EXPECT_EQ(g_dead, 0);
}

TEST_F(InterpreterLoader, BootResetsTheChipSetsGpAndRunsBothStepsInOrder) {
    // The first step copies gp into s1 and sets s2 to 1; the second sets s3 to s2 + 1, which is 2
    // only if the first step ran before it.
    place(DRIVER_INIT_FIRST, {addu(s1, gp, zero), addiu(s2, zero, 1), jr(ra), nop()});
    place(DRIVER_INIT_SECOND, {addiu(s3, s2, 1), jr(ra), nop()});
    // A nonzero register value that the boot's chip reset must clear.
    spu_write(0x1F801C04, 0x1234);
    EXPECT_EQ(boot_driver(), 0);
    EXPECT_EQ(cpu.R[s1], DRIVER_GP);
    EXPECT_EQ(cpu.R[s3], 2u);  // the second step ran after the first
    EXPECT_EQ(spu_read(0x1F801C04), 0);
}

TEST_F(InterpreterLoader, BootStopsAtAFaultInTheFirstStep) {
    // The second step would set s3, so s3 staying zero shows that it never ran.
    place(DRIVER_INIT_FIRST, {break_()});
    place(DRIVER_INIT_SECOND, {addiu(s3, zero, 1), jr(ra), nop()});
    EXPECT_EQ(boot_driver(), FAULT_BAD_INSTRUCTION);
    EXPECT_EQ(errors.str(), "break at 8009089c\n");
    EXPECT_EQ(cpu.R[s3], 0u);
}

TEST_F(InterpreterLoader, DriverBootsFromTheGameFiles) {
    // An executable loaded at 0x80049000 whose first initialisation step loads
    // 8 bytes of the sound archive and transfers them into sound RAM, and
    // whose second step writes a sound-chip register.
    constexpr uint32_t LOAD = 0x80049000;
    // NAME is where the archive file name sits in the image; BUFFER is the RAM address its bytes
    // are read into.
    constexpr uint32_t NAME = 0x80060000;
    constexpr uint32_t BUFFER = 0x80100000;
    Program first;
    // ra is saved in s0 because each jal overwrites it. Each call's last argument sits in the
    // jal's delay slot, so it is set before the target runs.
    first.add({addu(s0, ra, zero)})
        .li(a0, NAME).li(a1, BUFFER).add({addu(a2, zero, zero), jal(0x80083F04), addiu(a3, zero, 8)})
        .add({jal(0x8009A830), addiu(a0, zero, 0x1000)})
        .li(a0, BUFFER).add({jal(0x8009A8A0), addiu(a1, zero, 8)})
        .add({addu(ra, s0, zero), jr(ra), nop()});
    Program second;
    second.li(t0, 0x1F801C00).add({addiu(t1, zero, 0x2222), sh(t1, t0, 4), jr(ra), nop()});

    // Sized to reach 0x100 bytes past DRIVER_INIT_FIRST, zero-filled so the name below ends with a
    // zero byte.
    std::vector<uint8_t> text(DRIVER_INIT_FIRST + 0x100 - LOAD, 0);
    // Turns a game address into an offset in text and writes each word little-endian.
    const auto put = [&](uint32_t address, const std::vector<uint32_t>& words) {
        for (std::size_t w = 0; w < words.size(); ++w)
            for (int i = 0; i < 4; ++i) text[address - LOAD + 4 * w + i] = static_cast<uint8_t>(words[w] >> (8 * i));
    };
    put(DRIVER_INIT_FIRST, first.words);
    put(DRIVER_INIT_SECOND, second.words);
    const std::string name = "data\\sound.bin";
    std::copy(name.begin(), name.end(), text.begin() + (NAME - LOAD));

    TempFolder folder;
    const auto exe = folder.write("KELM_CD.EXE", executable(LOAD, static_cast<uint32_t>(text.size()), text));
    // Nine bytes, so the check that 0x1008 stays zero shows that only the 8 requested were
    // transferred.
    const auto sound = folder.write("SOUND.BIN", {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9});
    ASSERT_TRUE(load_executable_image(exe));
    ASSERT_TRUE(load_sound_archive(sound));
    // The log is attached only after loading, so it records just the boot's register writes.
    g_log = &log;

    ASSERT_EQ(boot_driver(), 0) << errors.str();
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(spu_get_ram()[0x1000 + i], 0xA1 + i);
    EXPECT_EQ(spu_get_ram()[0x1008], 0);
    // The transfer address starts at 0x1000 and is advanced by the 8 bytes moved.
    EXPECT_EQ(xfer_addr, 0x1008u);
    EXPECT_EQ(logged(), (std::vector<RegWriteRecord>{{0, 0x1F801C04, 0x2222}}));
}

}  // namespace
}  // namespace sound::test
