/*
 * Exercises the interpreter's hooks at fixed driver addresses. These are a transfer that copies
 * main RAM into sound RAM at a kept transfer address, a setter for that address, a file request
 * served from the sound archive under one exact name, and hooks that return a fixed result without
 * running the code placed at their address. Most tests go through call_hook, which writes a
 * calling stub to the scratchpad and copies the hook's v0 into v1, so v1 shows the result. Table
 * tests call SetUp before each case so that every case starts from fresh CPU, memory and log
 * state.
 */
#include "sound/interpreter_test_support.hpp"

#include "core/driver_hooks.hpp"
#include "core/spu_state.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sound::test {
namespace {

using namespace mips;

// Addresses the interpreter answers itself instead of running the code stored there.
constexpr uint32_t FILE_REQUEST = 0x80083F04;
constexpr uint32_t SET_TRANSFER_ADDRESS = 0x8009A830;
constexpr uint32_t TRANSFER = 0x8009A8A0;

class DriverHooks : public InterpreterTest {
protected:
    // Runs, from the scratchpad, a jump-and-link to the hook with a0-a2 from
    // the arguments and a3 set in the delay slot; v0 is 77 before the hook,
    // and the hook's result is copied into v1 after it.
    int32_t call_hook(uint32_t hook, uint32_t a0_value, uint32_t a1_value = 0, uint32_t a2_value = 0,
                      uint32_t a3_value = 0) {
        Program program;
        // s0 keeps the caller's ra across the jalr, which overwrites ra. v0 starts at 77, so a
        // zero in v1 afterwards proves the hook wrote v0. a3 is loaded in the jalr delay slot, so
        // it reaches the hook only if the slot runs first.
        program.add({addu(s0, ra, zero)}).li(t9, hook).add({addiu(v0, zero, 77), jalr(ra, t9), addu(a3, t7, zero),
                                                             addu(v1, v0, zero), addu(ra, s0, zero), jr(ra), nop()});
        for (std::size_t i = 0; i < program.words.size(); ++i)
            wrm(SCRATCH_CODE + 4 * static_cast<uint32_t>(i), program.words[i], 4);
        // call() clears a3, so the fourth argument travels in t7 and the stub's delay slot moves
        // it into a3.
        cpu.R[t7] = a3_value;
        return call(SCRATCH_CODE, a0_value, a1_value, a2_value);
    }

    static void put_string(uint32_t address, const std::string& text) {
        // Runs one past the text so the terminating zero byte is written too.
        for (std::size_t i = 0; i <= text.size(); ++i)
            wrm(address + static_cast<uint32_t>(i), i < text.size() ? static_cast<uint8_t>(text[i]) : 0, 1);
    }

    // SCRATCH_CODE is the scratchpad base, where call_hook writes its stub; NAME is a main-RAM
    // address that holds file names for the file-request tests.
    static constexpr uint32_t SCRATCH_CODE = 0x1F800000;
    static constexpr uint32_t NAME = 0x80030000;
};

TEST_F(DriverHooks, TransferRunsAfterItsDelaySlotAndReturnsToRa) {
    // Pointing g_log at the fixture's log turns on the register-write log, so the empty check
    // below means the transfer wrote no chip register.
    g_log = &log;
    place(CODE + 0x100, {0x44332211});
    xfer_addr = 0x100;
    Program program{addu(s0, ra, zero), jal(TRANSFER), addiu(a1, zero, 4), addu(v1, v0, zero),
                    addu(ra, s0, zero), jr(ra), nop()};
    // a0 is the source CODE + 0x100, and the count 4 goes into a1 in the jal delay slot, so the
    // copy only sees 4 if the slot ran before the hook.
    ASSERT_EQ(run(program, CODE + 0x100), 0);
    EXPECT_EQ(cpu.R[v1], 4u);
    // The little-endian word 0x44332211 lands as the bytes 0x11, 0x22, 0x33, 0x44 at sound-RAM
    // 0x100 onward.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(spu_get_ram()[0x100 + i], 0x11 * (i + 1));
    // The transfer address moves on by the count, so a following transfer continues where this one
    // ended.
    EXPECT_EQ(xfer_addr, 0x104u);
    EXPECT_TRUE(logged().empty());      // no register write
    EXPECT_EQ(spu.event_seq, 0u);         // no chip event
}

TEST_F(DriverHooks, TransferWrapsInSoundRamAndAdvancesUnmasked) {
    // ram[0x1000] is the byte the hook reads for the source address 0x80001000.
    for (uint32_t i = 0; i < 16; ++i) ram[0x1000 + i] = static_cast<uint8_t>(i + 1);
    xfer_addr = 0x7FFF8;
    // The 16 bytes start 8 below the top of the 512 KiB sound RAM: bytes 1 to 8 fill 0x7FFF8 to
    // 0x7FFFF, and bytes 9 to 16 wrap to 0 to 7.
    ASSERT_EQ(call_hook(TRANSFER, 0x80001000, 16), 0);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(spu_get_ram()[0x7FFF8 + i], i + 1);
        EXPECT_EQ(spu_get_ram()[i], i + 9);
    }
    // 0x7FFF8 + 16 = 0x80008 is kept as is; only each byte's destination is masked with 0x7FFFF.
    EXPECT_EQ(xfer_addr, 0x80008u);
    EXPECT_EQ(cpu.R[v1], 16u);
}

TEST_F(DriverHooks, TransferSourceWrapsInRam) {
    // The first word is the last one in RAM, so reading the second word's bytes wraps the source
    // back to RAM offset 0.
    place(0x801FFFFC, {0x44332211, 0x88776655});
    ASSERT_EQ(call_hook(TRANSFER, 0x801FFFFC, 8), 0);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(spu_get_ram()[i], 0x11 * (i + 1));
}

TEST_F(DriverHooks, HugeTransferCountKeepsTheLastBytesOfEachPlace) {
    // The term in i >> 16 changes the pattern every 64 KiB, so bytes that sit a multiple of 512
    // KiB or 2 MiB apart differ and a wrong wrap shows.
    for (uint32_t i = 0; i < RAM_BYTES; ++i) ram[i] = static_cast<uint8_t>((i >> 16) * 31 + i * 7 + 3);
    xfer_addr = 0x10;
    ASSERT_EQ(call_hook(TRANSFER, 0x80000000, 0xFFFFFFFF), 0);
    // Byte i (up to 0xFFFFFFFE) of the copy lands at (0x10 + i) & 0x7FFFF;
    // the last one to land on sound-RAM byte b has
    // i = 0xFFFFFFFE - ((0xE - b) & 0x7FFFF).
    for (uint32_t b : {0x0u, 0xEu, 0xFu, 0x10u, 0x7FFFFu}) {
        // For b = 0x10: (0xE - 0x10) & 0x7FFFF = 0x7FFFE, so i = 0xFFF80000, and (0x10 + i) &
        // 0x7FFFF is 0x10 again.
        const uint32_t i = 0xFFFFFFFEu - ((0xEu - b) & 0x7FFFF);
        EXPECT_EQ(spu_get_ram()[b], ram[i & (RAM_BYTES - 1)]) << std::hex << b;
    }
    // 0x10 + 0xFFFFFFFF overflows 32 bits to 0xF.
    EXPECT_EQ(xfer_addr, 0xFu);
    EXPECT_EQ(cpu.R[v1], 0xFFFFFFFFu);
}

TEST_F(DriverHooks, SetTransferAddressReturnsIt) {
    // The address 0x8012345 lies beyond the 512 KiB sound RAM, yet it is stored and returned
    // without a mask.
    ASSERT_EQ(call_hook(SET_TRANSFER_ADDRESS, 0x8012345), 0);
    EXPECT_EQ(xfer_addr, 0x8012345u);
    EXPECT_EQ(cpu.R[v1], 0x8012345u);
}

TEST_F(DriverHooks, FixedResultHooksRunNoCodeAtTheirAddress) {
    struct Case {
        uint32_t address;
        uint32_t result;
    };
    // Each address is paired with the result its hook returns; only 0x8009A92C returns 1.
    const Case cases[] = {{0x000000A0, 0}, {0x000000B0, 0}, {0x000000C0, 0}, {0x80083EE4, 0},
                          {0x8009A86C, 0}, {0x8009A92C, 1}, {0x8009A9D4, 0}};
    for (const Case& c : cases) {
        SetUp();
        // The placed code would set t5 to 1, so a t5 still at 0 shows the hook answered without
        // running it.
        place(c.address, {addiu(t5, zero, 1), jr(ra), nop()});
        ASSERT_EQ(call_hook(c.address, 0), 0) << std::hex << c.address;
        EXPECT_EQ(cpu.R[v1], c.result) << std::hex << c.address;
        EXPECT_EQ(cpu.R[t5], 0u) << std::hex << c.address;
    }
}

TEST_F(DriverHooks, HookAddressesCompareAllThirtyTwoBits) {
    // 0x800000A0 shares its low bits with the hook at 0xA0 but is not a hook, so the code placed
    // there runs and returns 5.
    place(0x800000A0, {addiu(v0, zero, 5), jr(ra), nop()});
    ASSERT_EQ(call(0x800000A0, 0, 0, 0), 0);
    EXPECT_EQ(cpu.R[v0], 5u);
}

TEST_F(DriverHooks, FileRequestCopiesFromTheSoundArchive) {
    g_sound = {10, 11, 12, 13, 14, 15, 16, 17};
    put_string(NAME, "data\\sound.bin");
    // Offset 2 and count 4 copy archive bytes 12 to 15 to 0x80020000; the word after them stays 0.
    ASSERT_EQ(call_hook(FILE_REQUEST, NAME, 0x80020000, 2, 4), 0);
    EXPECT_EQ(ram_word(0x80020000), 0x0F0E0D0Cu);
    EXPECT_EQ(ram_word(0x80020004), 0u);
    EXPECT_EQ(cpu.R[v1], 4u);
    // With no trace variable set, a served request writes nothing to the error stream.
    EXPECT_EQ(errors.str(), "");
}

TEST_F(DriverHooks, FileRequestPastTheEndFillsZerosAndReturnsTheFullCount) {
    g_sound = {10, 11, 12, 13, 14, 15, 16, 17};
    put_string(NAME, "data\\sound.bin");
    ram[0x20006] = 0xEE;
    // Offset 5 with count 8 reaches archive bytes 5 to 7 (15, 16, 17), and the other five bytes
    // are written as zeros.
    ASSERT_EQ(call_hook(FILE_REQUEST, NAME, 0x80020000, 5, 8), 0);
    // Bytes 0x0F, 0x10, 0x11, 0x00 read as a little-endian word.
    EXPECT_EQ(ram_word(0x80020000), 0x0011100Fu);  // archive bytes 5-7, then zeros
    EXPECT_EQ(ram_word(0x80020004), 0u);  // the 0xEE was overwritten
    EXPECT_EQ(cpu.R[v1], 8u);
}

TEST_F(DriverHooks, FileRequestTakesTheDestinationAsRamAndWrapsTheOffset) {
    g_sound = {10, 11, 12, 13};
    put_string(NAME, "data\\sound.bin");
    // Offsets 0xFFFFFFFE and 0xFFFFFFFF are past the end; then 0 and 1.
    ASSERT_EQ(call_hook(FILE_REQUEST, NAME, 0x1F800100, 0xFFFFFFFE, 4), 0);
    // The four bytes are 0, 0, 10, 11, read little-endian.
    EXPECT_EQ(ram_word(0x100), 0x0B0A0000u);
    EXPECT_EQ(rdm(0x1F800100, 4), 0u);  // the scratchpad is untouched
}

TEST_F(DriverHooks, FileRequestWithAHugeCountEndsWithTheLastBytes) {
    g_sound = {1, 2, 3, 4};
    put_string(NAME, "data\\sound.bin");
    ram[0x20000] = 0xEE;
    // Byte i (up to 0xFFFFFFFE) goes to 0x80020000 + i and reads archive byte
    // 2 + i (32 bits): of the last 2 MiB only i = 0xFFFFFFFE reads inside,
    // archive byte 0, landing at 0x1FFFE.
    ASSERT_EQ(call_hook(FILE_REQUEST, NAME, 0x80020000, 2, 0xFFFFFFFF), 0);
    // Archive byte 0 holds 1, and it lands at 0x80020000 + 0xFFFFFFFE, which wraps to RAM offset
    // 0x1FFFE.
    EXPECT_EQ(ram[0x1FFFE], 1);
    EXPECT_EQ(ram[0x1FFFF], 0);
    // The 0xEE at the start of the destination is overwritten by a past-the-end zero.
    EXPECT_EQ(ram[0x20000], 0);
    EXPECT_EQ(ram[0x1FFFD], 0);
    EXPECT_EQ(cpu.R[v1], 0xFFFFFFFFu);
}

TEST_F(DriverHooks, FileRequestTrace) {
    g_sound = {1, 2, 3, 4};
    put_string(NAME, "data\\sound.bin");
    ::setenv("TUNERUN_TRACE", "", 1);
    ASSERT_EQ(call_hook(FILE_REQUEST, NAME, 0x80020000, 16, 8), 0);
    // The trace names the file without its folder, then gives the offset, the count after "+" and
    // the destination in hex.
    EXPECT_EQ(errors.str(), "load_file sound.bin 16 +8 -> 80020000\n");
}

// Only a request that is served is traced.
TEST_F(DriverHooks, FileRequestForAnotherNameIsNotTraced) {
    g_sound = {1, 2, 3, 4};
    put_string(NAME, "data\\music.bin");
    ::setenv("TUNERUN_TRACE", "1", 1);
    // A request for any other name faults with FAULT_FILE_REQUEST and is reported whether or not
    // tracing is on.
    EXPECT_EQ(call_hook(FILE_REQUEST, NAME, 0x80020000, 0, 4), FAULT_FILE_REQUEST);
    // The refusal message keeps the whole name, folder included.
    EXPECT_EQ(errors.str(), "load_file data\\music.bin not served\n");
}

TEST_F(DriverHooks, FileRequestForAnotherNameFaults) {
    struct Case {
        std::string name;
        std::string message;
    };
    // The name must match exactly: case, separator and length all count. The message shows at most
    // 63 characters of the name.
    const Case cases[] = {
        {"DATA\\SOUND.BIN", "load_file DATA\\SOUND.BIN not served\n"},
        {"data\\Sound.bin", "load_file data\\Sound.bin not served\n"},
        {"data/sound.bin", "load_file data/sound.bin not served\n"},
        {"data\\sound.bin2", "load_file data\\sound.bin2 not served\n"},
        {std::string(70, 'a'), "load_file " + std::string(63, 'a') + " not served\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        g_sound = {1, 2, 3, 4};
        put_string(NAME, c.name);
        EXPECT_EQ(call_hook(FILE_REQUEST, NAME, 0x80020000, 0, 4), FAULT_FILE_REQUEST) << c.name;
        EXPECT_EQ(g_dead, FAULT_FILE_REQUEST);
        EXPECT_EQ(errors.str(), c.message);
        // A refused request copies nothing to the destination.
        EXPECT_EQ(ram_word(0x80020000), 0u) << c.name;
        // The fault ends the call inside the hook, so the stub never copies v0 into v1.
        EXPECT_EQ(cpu.R[v1], 0u) << c.name << ": nothing runs after the fault";
    }
}

TEST_F(DriverHooks, FileNameEndsAtTheEndOfAMemoryRegion) {
    g_sound = {1, 2, 3, 4};
    // The name fills the last 14 bytes of the scratchpad, with no terminator.
    const std::string name = "data\\sound.bin";
    // The name's 14 bytes end exactly at the top of the scratchpad, and no zero byte follows them.
    for (std::size_t i = 0; i < name.size(); ++i)
        scr[SCRATCHPAD_BYTES - name.size() + i] = static_cast<uint8_t>(name[i]);
    // 0x1F800400 is the first address past the scratchpad, so the name starts at 0x1F8003F2.
    // Reading it stops at the region's end, and the name still matches.
    ASSERT_EQ(call_hook(FILE_REQUEST, 0x1F800400 - static_cast<uint32_t>(name.size()), 0x80020000, 0, 4), 0);
    EXPECT_EQ(ram_word(0x80020000), 0x04030201u);
}

}  // namespace
}  // namespace sound::test
