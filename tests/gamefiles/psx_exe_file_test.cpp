/*
 * Tests PsxExeFile, a BinaryFile over a PS-X EXE image whose load address is read from offset 24.
 * add_routine places each routine in front of a code area that starts as 2048 zero bytes below the
 * load address, and returns the routine's RAM address. finalize(), or save(), pads the code area
 * to a multiple of 2048 with 0xFF at its front and inserts it after the 2048-byte header. It then
 * lowers the header load address by the area's size and rewrites the text size at 28. Merging
 * happens only once per object.
 */
#include "gamefiles/psx_exe_file.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;

// The load address written into every stock header.
constexpr std::uint32_t kLoadAddress = 0x80020000;

// A small executable: a 2048-byte header with a marker, the load address and
// the text size, then 16 bytes of text.
ByteArray stock_executable() {
    ByteArray bytes(2048, 0);
    // Stock header: the marker at 0, the load address at 24 and 16 text bytes at 28.
    bytes.set_string(0, "PS-X EXE", 8);
    bytes.set_long(24, kLoadAddress);
    bytes.set_long(28, 16);
    // A word at the header's last offset, so the header-copy checks also cover its end.
    bytes.set_long(2044, 0xCAFEF00D);
    // Text bytes 0xA0 to 0xAF follow the header, which makes it easy to see where the text lands
    // after insertion.
    for (std::uint32_t i = 0; i < 16; ++i) bytes.add_byte(0xA0 + i);
    return bytes;
}

PsxExeFile stock_file() { return PsxExeFile(BinaryFile(stock_executable())); }

// The bytes in [start, start + length).
ByteArray range(const ByteArray& bytes, std::uint32_t start, std::uint32_t length) {
    // slice takes an end offset, not a length.
    return bytes.slice(start, start + length);
}

TEST(PsxExeFile, LoadsTheLoadAddressAndStartsWith2048ZeroBytesOfCode) {
    ScratchFolder folder;
    const std::string path = folder.file("KELM_CD.EXE");
    write_file(path, stock_executable());

    const PsxExeFile exe(path);
    EXPECT_EQ(exe.path, path);
    EXPECT_EQ(exe.load_address, kLoadAddress);
    EXPECT_EQ(exe.code_area, ByteArray(2048, 0));
    // Loading leaves the file bytes exactly as read.
    EXPECT_EQ(static_cast<const ByteArray&>(exe), stock_executable());
}

TEST(PsxExeFile, FileShorterThanTheLoadAddressWordFailsToLoad) {
    // 27 bytes cannot hold the word at 24..27, so the read throws std::out_of_range; one more byte
    // is enough.
    ByteArray bytes(27, 0);
    try {
        PsxExeFile exe{BinaryFile(bytes)};
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "vector");
    }
    bytes.add_byte(0);
    EXPECT_EQ(PsxExeFile(BinaryFile(bytes)).load_address, 0u);
}

// Saved layout: header 0..2047, inserted zero area 2048..4095, text from 4096. Only the words at
// 24 and 28 of the header change.
TEST(PsxExeFile, SavingWithNothingAddedInserts2048ZeroBytes) {
    ScratchFolder folder;
    PsxExeFile exe = stock_file();
    exe.save(folder.file("out.exe"));

    const ByteArray saved = read_file(folder.file("out.exe"));
    const ByteArray stock = stock_executable();
    ASSERT_EQ(saved.size(), stock.size() + 2048);
    EXPECT_EQ(saved.get_long(24), kLoadAddress - 2048);
    EXPECT_EQ(saved.get_long(28), saved.size() - 2048);
    EXPECT_EQ(range(saved, 2048, 2048), ByteArray(2048, 0));
    EXPECT_EQ(range(saved, 4096, 16), range(stock, 2048, 16));
    EXPECT_EQ(range(saved, 0, 24), range(stock, 0, 24));
    EXPECT_EQ(range(saved, 32, 2016), range(stock, 32, 2016));
}

TEST(PsxExeFile, RoutineGoesBelowTheLoadAddressAndIsPaddedWith0xFF) {
    ScratchFolder folder;
    PsxExeFile exe = stock_file();
    const ByteArray routine = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // A 12-byte routine goes directly before the 2048 zero bytes: kLoadAddress - 2048 - 12.
    EXPECT_EQ(exe.add_routine(routine), kLoadAddress - 2060);
    exe.save(folder.file("out.exe"));

    const ByteArray saved = read_file(folder.file("out.exe"));
    ASSERT_EQ(saved.size(), stock_executable().size() + 4096);
    EXPECT_EQ(saved.get_long(24), kLoadAddress - 4096);
    EXPECT_EQ(saved.get_long(28), saved.size() - 2048);
    // The 2060-byte area is padded to 4096, so 2036 bytes of 0xFF lead it. The routine then sits
    // at file offset 2036 + 2048 = 4084.
    EXPECT_EQ(range(saved, 2048, 2036), ByteArray(2036, 0xFF));
    // The routine runs where add_routine said: RAM address - new load address + 2048.
    EXPECT_EQ(range(saved, kLoadAddress - 2060 - (kLoadAddress - 4096) + 2048, 12), routine);
    EXPECT_EQ(range(saved, 4096, 2048), ByteArray(2048, 0));
    EXPECT_EQ(saved.get_byte(6144), 0xA0);
}

TEST(PsxExeFile, LaterRoutinesGoInFrontAndEarlierOnesKeepTheirAddresses) {
    PsxExeFile exe = stock_file();
    const std::uint32_t first = exe.add_routine(ByteArray(8, 0x11));
    const std::uint32_t second = exe.add_routine(ByteArray(2040, 0x22));
    // 8 + 2040 + 2048 = 4096, so the second routine starts exactly two blocks below the load
    // address.
    EXPECT_EQ(first, kLoadAddress - 2056);
    EXPECT_EQ(second, kLoadAddress - 4096);

    exe.finalize();  // exactly two blocks: no padding
    EXPECT_EQ(exe.get_long(24), kLoadAddress - 4096);
    EXPECT_EQ(exe.get_byte(2048), 0x22);
    EXPECT_EQ(exe.get_byte(2048 + 2040), 0x11);
    EXPECT_EQ(exe.get_byte(2048 + 2048), 0x00);
    EXPECT_EQ(exe.get_byte(2048 + 4096), 0xA0);
}

TEST(PsxExeFile, CodeAreaIsMergedOnlyOnce) {
    ScratchFolder folder;
    PsxExeFile exe = stock_file();
    exe.add_routine(ByteArray(4, 0x33));
    exe.finalize();
    const ByteArray merged = exe;
    // The second finalize() changes nothing.
    exe.finalize();
    EXPECT_EQ(static_cast<const ByteArray&>(exe), merged);

    // The saving caller that finalizes first, then saves through the
    // executable again, still writes the code once.
    exe.save(folder.file("out.exe"));
    EXPECT_EQ(read_file(folder.file("out.exe")), merged);
    EXPECT_EQ(merged.size(), stock_executable().size() + 4096);
    // The load_address member keeps the value that was read, even though header word 24 now holds
    // a lower address.
    EXPECT_EQ(exe.load_address, kLoadAddress);
}

TEST(PsxExeFile, FinalizeOfAFileShorterThanItsHeaderChangesNothing) {
    ByteArray bytes(100, 0);
    bytes.set_long(24, kLoadAddress);
    PsxExeFile exe{BinaryFile(bytes)};
    try {
        // The 100-byte file has no byte at 2048 to insert before, so the slice throws. The test
        // then checks that neither the bytes nor code_area were changed.
        exe.finalize();
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Offset 2048 is out of range from ByteArray");
    }
    EXPECT_EQ(static_cast<const ByteArray&>(exe), bytes);
    EXPECT_EQ(exe.code_area.size(), 2048u);
}

TEST(PsxExeFile, IsDestroyedWholeThroughABinaryFilePointer) {
    static_assert(std::has_virtual_destructor_v<BinaryFile>);
    // The copy is owned through the base pointer, so reset() runs the virtual destructor.
    std::unique_ptr<BinaryFile> file = std::make_unique<PsxExeFile>(stock_file());
    EXPECT_EQ(file->size(), stock_executable().size());
    file.reset();  // the sanitizer build reports a mismatched or leaking delete
}

}  // namespace
}  // namespace kelmora
