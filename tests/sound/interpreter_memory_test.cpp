/*
 * Tests the interpreter's memory map through rdm and wrm and through guest loads and stores. RAM
 * is reached through segment and mirror bits, and accesses wrap at its end; the scratchpad is
 * separate memory; addresses outside every region read zero and drop stores. The sound-chip page
 * is accessed in halfword registers, each write logged as a RegWriteRecord before the chip acts on
 * it, and the record's 16-byte encoding is checked.
 */
#include "sound/interpreter_test_support.hpp"

#include "core/spu_state.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace sound::test {
namespace {

using namespace mips;
using InterpreterMemory = InterpreterTest;

constexpr uint32_t PITCH0 = 0x1F801C04;  // voice 0 pitch: stored and read back as written
constexpr uint32_t START0 = 0x1F801C06;  // voice 0 start address: likewise

TEST_F(InterpreterMemory, SegmentAndMirrorBitsReachTheSameRamByte) {
    // Every alias shares RAM byte 0x12344: the top bits pick a segment, and 0x00200000, 0x00400000
    // and 0x00600000 are mirrors in 2 MiB steps.
    const uint32_t aliases[] = {0x00012344, 0x80012344, 0xA0012344, 0xE0012344,
                                0x00212344, 0x00412344, 0x80612344, 0xA0612344};
    for (const uint32_t written : aliases) {
        // Clears RAM between aliases so each pass proves its own write.
        SetUp();
        wrm(written, 0xA5, 1);
        for (const uint32_t read : aliases) EXPECT_EQ(rdm(read, 1), 0xA5u) << std::hex << written << " " << read;
        EXPECT_EQ(ram[0x12344], 0xA5);
    }
}

TEST_F(InterpreterMemory, GuestStoresAndLoadsThroughMirrors) {
    // s0 is an uncached mirror address and s1 a cached one; both reach RAM byte 0x1000.
    cpu.R[s0] = 0xA0201000;
    cpu.R[s1] = 0x80001000;
    cpu.R[t0] = 0x12345678;
    ASSERT_EQ(run({sw(t0, s0, 0), lw(t1, s1, 0), jr(ra), nop()}), 0);
    EXPECT_EQ(cpu.R[t1], 0x12345678u);
}

TEST_F(InterpreterMemory, AddressesOutsideEveryRegionReadZeroAndDropStores) {
    const uint32_t unmapped[] = {
        0x00800000,  // just past the four RAM mirrors
        0x1F801BFE,  // between the scratchpad and the sound-chip page
        0x1F802000,  // the first address above the sound-chip page
        0xBFC00000,  // BIOS
        CALL_END_MARKER,
    };
    g_log = &log;
    for (const uint32_t address : unmapped) {
        for (const int size : {1, 2, 4}) {
            // Every size writes all ones and reads back zero, and the RAM, scratchpad and log
            // checks below show that nothing landed anywhere.
            wrm(address, 0xFFFFFFFF, size);
            EXPECT_EQ(rdm(address, size), 0u) << std::hex << address << " size " << size;
        }
    }
    // ASSERT stops at the first nonzero byte instead of reporting every byte of RAM.
    for (const uint8_t byte : ram) ASSERT_EQ(byte, 0);
    for (const uint8_t byte : scr) ASSERT_EQ(byte, 0);
    EXPECT_TRUE(logged().empty());
}

TEST_F(InterpreterMemory, ScratchpadIsItsOwnMemoryInEverySegment) {
    wrm(0x1F800010, 0x11223344, 4);
    EXPECT_EQ(rdm(0x9F800010, 4), 0x11223344u);
    // A halfword at offset 0x12 is the upper half of the little-endian word 0x11223344.
    EXPECT_EQ(rdm(0xBF800012, 2), 0x1122u);
    EXPECT_EQ(rdm(0x1F800010, 4), 0x11223344u);
    EXPECT_EQ(scr[0x10], 0x44);
    // Address 0x10 without the scratchpad bits is RAM, which this write left zero.
    EXPECT_EQ(rdm(0x00000010, 4), 0u);  // not RAM
}

TEST_F(InterpreterMemory, AccessesRunningPastTheEndStayInside) {
    // A word at the last bytes of RAM or of the scratchpad wraps to its start.
    wrm(0x801FFFFE, 0xAABBCCDD, 4);
    EXPECT_EQ(ram[0x1FFFFE], 0xDD);
    EXPECT_EQ(ram[0x1FFFFF], 0xCC);
    EXPECT_EQ(ram[0], 0xBB);
    EXPECT_EQ(ram[1], 0xAA);
    // 0x807FFFFE is the same byte in the last mirror, so the wrapped word reads back whole.
    EXPECT_EQ(rdm(0x807FFFFE, 4), 0xAABBCCDDu);
    // Low byte 0xCC from the last byte of RAM, high byte 0xBB from byte 0.
    EXPECT_EQ(rdm(0x801FFFFF, 2), 0xBBCCu);

    // The scratchpad wraps at 0x400: 44 at 0x3FF, then 33, 22 and 11 at bytes 0, 1 and 2.
    wrm(0x1F8003FF, 0x11223344, 4);
    EXPECT_EQ(scr[0x3FF], 0x44);
    EXPECT_EQ(scr[0], 0x33);
    EXPECT_EQ(scr[2], 0x11);
    EXPECT_EQ(rdm(0x1F8003FF, 4), 0x11223344u);
}

TEST_F(InterpreterMemory, StoresToTheSoundChipPageWriteHalfwordRegistersLoggedInOrder) {
    struct Case {
        const char* name;
        uint32_t word;  // stores t0 at s0
        uint32_t base;
        uint32_t value;
        std::vector<RegWriteRecord> writes;  // also the registers' values afterwards
    };
    // A byte store at 0x1F801C01 writes the low 16 bits of t0 to the register at 0x1F801C00;
    // 0xBF801C07 loses its segment bits and its low bit to give START0; a word store makes two
    // records, the low half at the base and the high half two bytes on.
    const Case cases[] = {
        {"a byte store writes the whole halfword", sb(t0, s0, 1), 0x1F801C00, 0xABCD1234,
         {{4321, 0x1F801C00, 0x1234}}},
        {"a halfword store drops the segment and the low bit", sh(t0, s0, 0), 0xBF801C07, 0xBEEF,
         {{4321, START0, 0xBEEF}}},
        {"a word store writes the low half first", sw(t0, s0, 0), 0x9F801C00, 0x56781234,
         {{4321, 0x1F801C00, 0x1234}, {4321, 0x1F801C02, 0x5678}}},
    };
    for (const Case& c : cases) {
        SetUp();
        g_log = &log;
        // Each record's position field carries g_sample, here 4321.
        g_sample = 4321;
        cpu.R[s0] = c.base;
        cpu.R[t0] = c.value;
        ASSERT_EQ(run({c.word, jr(ra), nop()}), 0) << c.name;
        EXPECT_EQ(logged(), c.writes) << c.name;
        for (const RegWriteRecord& write : c.writes) EXPECT_EQ(spu_read(write.address), write.value) << c.name;
    }
}

TEST_F(InterpreterMemory, RecordIsWrittenBeforeTheRegisterWrite) {
    // A key-on write: the record is in the log by the time the chip acts.
    struct LogProbe : std::stringbuf {
        // Both stream paths capture the key-on count the moment the record is written; the
        // starting value 99 makes the test fail if nothing reaches the stream.
        int overflow(int c) override {
            seen_key_on_count_at_write = spu.key_on_count;
            return std::stringbuf::overflow(c);
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            seen_key_on_count_at_write = spu.key_on_count;
            return std::stringbuf::xsputn(s, n);
        }
        uint32_t seen_key_on_count_at_write = 99;
    } probe;
    std::ostream probe_stream(&probe);
    g_log = &probe_stream;
    wrm(0x1F801D88, 1, 2);
    // A count of 0 at logging time and 1 afterwards shows the record went out before the chip took
    // the write.
    EXPECT_EQ(probe.seen_key_on_count_at_write, 0u);
    EXPECT_EQ(spu.key_on_count, 1u);
}

TEST_F(InterpreterMemory, ReadsOfTheSoundChipPageGoByHalfwordRegisters) {
    spu_write(PITCH0, 0xBEEF);
    spu_write(START0, 0x1234);
    cpu.R[s0] = 0x1F801C00;
    // lbu at +4 gives the pitch's low byte 0xEF; lb at +5 gives its high byte 0xBE, sign-extended;
    // lh at the odd +5 still reads the whole pitch register 0xBEEF, sign-extended; lw at +4 joins
    // pitch below and start above.
    Program program{lbu(t0, s0, 4), lb(t1, s0, 5), lh(t2, s0, 5), lhu(t3, s0, 6), lw(t4, s0, 4), jr(ra), nop()};
    ASSERT_EQ(run(program), 0);
    EXPECT_EQ(cpu.R[t0], 0xEFu);
    EXPECT_EQ(cpu.R[t1], 0xFFFFFFBEu);
    EXPECT_EQ(cpu.R[t2], 0xFFFFBEEFu);
    EXPECT_EQ(cpu.R[t3], 0x1234u);
    EXPECT_EQ(cpu.R[t4], 0x1234BEEFu);
}

TEST_F(InterpreterMemory, UnalignedWordStoresOnTheSoundChipPageWriteBothRegisters) {
    struct Case {
        const char* name;
        uint32_t word;  // stores t0 at s0 = PITCH0 + 1
        uint32_t pitch;
        uint32_t start;
    };
    const Case cases[] = {
        {"swl", swl(t0, s0, 0), 0xAABB, 0x1234},  // (0x1234BEEF & 0xFFFF0000) | 0xAABBCCDD >> 16
        {"swr", swr(t0, s0, 0), 0xDDEF, 0xBBCC},  // (0x1234BEEF & 0xFF) | 0xAABBCCDD << 8
    };
    for (const Case& c : cases) {
        SetUp();
        spu_write(PITCH0, 0xBEEF);
        spu_write(START0, 0x1234);
        g_log = &log;
        // An odd address, so each unaligned store touches part of the word made of PITCH0 and
        // START0.
        cpu.R[s0] = PITCH0 + 1;
        cpu.R[t0] = 0xAABBCCDD;
        ASSERT_EQ(run({c.word, jr(ra), nop()}), 0) << c.name;
        EXPECT_EQ(spu_read(PITCH0), c.pitch) << c.name;
        EXPECT_EQ(spu_read(START0), c.start) << c.name;
        // Both registers are written and logged even where a half keeps its value, as START0 does
        // in the swl case.
        EXPECT_EQ(logged(), (std::vector<RegWriteRecord>{{0, PITCH0, c.pitch}, {0, START0, c.start}})) << c.name;
    }
}

// SetUp left g_log null.
TEST_F(InterpreterMemory, WithoutALogRegisterWritesStillReachTheChip) {
    wrm(0x1F801C04, 0x00010002, 4);
    EXPECT_EQ(spu_read(PITCH0), 0x0002);
    EXPECT_EQ(spu_read(START0), 0x0001);
}

TEST_F(InterpreterMemory, RegisterWriteRecordLayout) {
    const RegWriteRecord record{0x0102030405060708, 0x1F801D88, 0xBEEF};
    // Encoding is the 8-byte position, the 4-byte address and the 2-byte value, each
    // little-endian, then two zero bytes, 16 in all; decoding gives back the same record.
    const auto bytes = encode_reg_write_record(record);
    const std::array<uint8_t, 16> expected = {8, 7, 6, 5, 4, 3, 2, 1, 0x88, 0x1D, 0x80, 0x1F, 0xEF, 0xBE, 0, 0};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(decode_reg_write_record(bytes.data()), record);
}

}  // namespace
}  // namespace sound::test
