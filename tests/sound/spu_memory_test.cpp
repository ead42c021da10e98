/*
 * Tests sound RAM access. The transfer address register sets a byte address in 8-byte units. The
 * data port stores little-endian halfwords and DMA moves 32-bit words; each advances the address
 * and wraps at the 512 KiB end. An access that touches the 8-byte unit named by the IRQ address
 * raises the flag and records one IRQ event, but only while the IRQ is enabled and the flag is
 * clear. Writes to the IRQ address, transfer address and control registers also check the current
 * transfer address.
 */
#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

#include <array>

namespace sound::test {
namespace {

using SpuMemory = SpuTest;

// The address is set before enabling, because the control write itself checks the transfer address
// against it.
void enable_irq_at(uint16_t unit) {
    spu_write(SPU_IRQ_ADDRESS, unit);
    spu_write(SPU_CONTROL, SPU_CONTROL_IRQ_ENABLE);
}

TEST_F(SpuMemory, DataPortStoresHalfwordsAndAdvances) {
    // The register value is in 8-byte units: 0x0010 × 8 = 0x80.
    spu_write(SPU_TRANSFER_ADDRESS, 0x0010);
    EXPECT_EQ(spu.transfer_addr, 0x80u);
    // Each halfword goes in low byte first, so 0xBEEF lands as 0xEF then 0xBE.
    spu_write(SPU_TRANSFER_DATA, 0xBEEF);
    spu_write(SPU_TRANSFER_DATA, 0x1234);
    EXPECT_EQ(spu.ram[0x80], 0xEF);
    EXPECT_EQ(spu.ram[0x81], 0xBE);
    EXPECT_EQ(spu.ram[0x82], 0x34);
    EXPECT_EQ(spu.ram[0x83], 0x12);
    EXPECT_EQ(spu.transfer_addr, 0x84u);
}

TEST_F(SpuMemory, TransfersAtTheEndOfSoundRam) {
    spu.transfer_addr = 0x7FFFE;
    // The last halfword fits exactly, and the address wraps from 0x80000 to 0.
    spu_write(SPU_TRANSFER_DATA, 0xA55A);
    EXPECT_EQ(spu.ram[0x7FFFE], 0x5A);
    EXPECT_EQ(spu.ram[0x7FFFF], 0xA5);
    EXPECT_EQ(spu.transfer_addr, 0u);

    spu.ram[0x7FFFE] = 0;
    spu.ram[0x7FFFF] = 0;
    spu.transfer_addr = 0x7FFFE;
    // A word at 0x7FFFE would cross the end, so no byte is written, yet the address still
    // advances: 0x7FFFE + 4 = 0x80002 wraps to 2.
    spu_dma_write(0x11223344);
    EXPECT_EQ(spu.ram[0x7FFFE], 0);
    EXPECT_EQ(spu.ram[0x7FFFF], 0);
    EXPECT_EQ(spu.ram[0], 0);
    EXPECT_EQ(spu.transfer_addr, 2u);

    spu.transfer_addr = 0x7FFFC;
    // At 0x7FFFC the word fills the last four bytes, and the address wraps to 0.
    spu_dma_write(0x11223344);
    EXPECT_EQ(spu.ram[0x7FFFC], 0x44);
    EXPECT_EQ(spu.ram[0x7FFFF], 0x11);
    EXPECT_EQ(spu.transfer_addr, 0u);
}

TEST_F(SpuMemory, TransferAddressBeyondSoundRamWritesNothingOutside) {
    // Only a restored state can hold such an address; it must still stay in
    // sound RAM.
    for (const uint32_t address : {0xFFFFFFFEu, 0xFFFFFFFFu, 0x80000u}) {
        spu.transfer_addr = address;
        spu_dma_write(0x11223344);
        EXPECT_LE(spu.transfer_addr, SPU_RAM_MASK);
        spu.transfer_addr = address;
        spu_write(SPU_TRANSFER_DATA, 0x5566);
        EXPECT_LE(spu.transfer_addr, SPU_RAM_MASK);
        spu.transfer_addr = address;
        // A DMA read from such an address returns 0 rather than bytes from outside sound RAM.
        EXPECT_EQ(spu_dma_read(), 0u);
    }
}

TEST_F(SpuMemory, DmaWordsAreLittleEndian) {
    spu_write(SPU_TRANSFER_ADDRESS, 0x0002);
    spu_dma_write(0x11223344);
    // Unit 2 is byte 0x10; the two words fill 0x10-0x17 and leave the address at 0x18.
    spu_dma_write(0xAABBCCDD);
    EXPECT_EQ(spu.ram[0x10], 0x44);
    EXPECT_EQ(spu.ram[0x13], 0x11);
    EXPECT_EQ(spu.ram[0x14], 0xDD);
    EXPECT_EQ(spu.transfer_addr, 0x18u);
    spu_write(SPU_TRANSFER_ADDRESS, 0x0002);
    EXPECT_EQ(spu_dma_read(), 0x11223344u);
    EXPECT_EQ(spu_dma_read(), 0xAABBCCDDu);
    spu.transfer_addr = 0x7FFFE;
    // A read that crosses the end yields 0 but still advances and wraps, as the write does.
    EXPECT_EQ(spu_dma_read(), 0u);
    EXPECT_EQ(spu.transfer_addr, 2u);
    EXPECT_EQ(spu_dma_ready(), 1);
}

TEST_F(SpuMemory, RamAccessorsReachSoundRam) {
    EXPECT_EQ(spu_get_ram(), spu.ram.data());
    EXPECT_EQ(spu_get_ram_ptr(), spu.ram.data());
    // 524,288 bytes is 0x80000, which matches the 0x7FFFF address mask.
    EXPECT_EQ(spu_get_ram_bytes(), 524288u);
}

TEST_F(SpuMemory, PeekClampsToTheEndOfSoundRam) {
    for (uint32_t i = 0; i < 16; ++i) spu.ram[0x7FFF0 + i] = static_cast<uint8_t>(i + 1);
    std::array<uint8_t, 32> buffer{};
    // Only the 16 bytes left before the end are copied and counted; the rest of the buffer is
    // untouched.
    EXPECT_EQ(spu_ram_peek(0x7FFF0, buffer.data(), 32), 16u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[15], 16);
    EXPECT_EQ(buffer[16], 0);
    // A null buffer, or a start at the end of RAM, copies nothing.
    EXPECT_EQ(spu_ram_peek(0x7FFF0, nullptr, 32), 0u);
    EXPECT_EQ(spu_ram_peek(0x80000, buffer.data(), 32), 0u);
    EXPECT_EQ(spu_ram_peek(0x7FFF8, buffer.data(), 4), 4u);
    EXPECT_EQ(buffer[0], 9);
}

TEST_F(SpuMemory, TransferAddressMatchRaisesTheIrqOnce) {
    enable_irq_at(0x0123);
    EXPECT_EQ(spu.event_seq, 0u);
    spu_write(SPU_TRANSFER_ADDRESS, 0x0123);
    EXPECT_EQ(spu.irq_flag, 1);
    auto events = recorded_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, SPU_EVENT_IRQ);
    EXPECT_EQ(events[0].voice, 0xFF);
    // The event address is the IRQ unit in bytes, 0x123 × 8, and voice 0xFF marks an event with no
    // voice.
    EXPECT_EQ(events[0].address, 0x0123u * 8);
    EXPECT_EQ(events[0].pitch, 0);
    EXPECT_EQ(events[0].adsr, 0u);
    EXPECT_EQ(events[0].volumes, 0u);

    // A second match records nothing while the flag stands.
    spu_write(SPU_TRANSFER_ADDRESS, 0x0123);
    spu_write(SPU_TRANSFER_DATA, 0);
    // Neither the repeated address match nor the data write at unit 0x123 added an event.
    EXPECT_EQ(spu.event_seq, 1u);

    // Clearing the flag (control bit 6 clear) and enabling again lets the next
    // match through; the control write itself watches the transfer address.
    spu_write(SPU_CONTROL, 0);
    EXPECT_EQ(spu.irq_flag, 0);
    spu_write(SPU_TRANSFER_ADDRESS, 0x0123);
    EXPECT_EQ(spu.event_seq, 1u);  // disabled
    spu_write(SPU_CONTROL, SPU_CONTROL_IRQ_ENABLE);
    EXPECT_EQ(spu.irq_flag, 1);
    EXPECT_EQ(spu.event_seq, 2u);
}

TEST_F(SpuMemory, IrqAddressWriteWatchesTheTransferAddress) {
    spu_write(SPU_TRANSFER_ADDRESS, 0x0040);
    spu_write(SPU_IRQ_ADDRESS, 0x0041);
    spu_write(SPU_CONTROL, SPU_CONTROL_IRQ_ENABLE);
    EXPECT_EQ(spu.irq_flag, 0);
    spu_write(SPU_IRQ_ADDRESS, 0x0040);
    EXPECT_EQ(spu.irq_flag, 1);
    EXPECT_EQ(recorded_events().at(0).address, 0x200u);
}

TEST_F(SpuMemory, IrqWatchCoversTheUnitsOfAnAccess) {
    struct Case { uint32_t address; uint32_t bytes; uint16_t unit; bool raised; };
    const Case cases[] = {
        {0x0FE, 2, 0x1F, true},      // both bytes in unit 0x1F
        {0x0FE, 4, 0x20, true},      // a word that runs into unit 0x20
        {0x0FC, 4, 0x20, false},
        {0x100, 16, 0x21, true},     // a block spans two units
        {0x100, 16, 0x22, false},
        {0x80100, 2, 0x20, true},    // addresses wrap into sound RAM
        {0x7FFFE, 4, 0x0000, false}, // no wrap inside one access
        {0x7FFFE, 2, 0xFFFF, true},
    };
    for (const Case c : cases) {
        // Each case starts from a fresh chip, so a flag raised by one case cannot hide the next.
        spu_init();
        // The registers are set directly, so no register write runs its own watch before irq_watch
        // does.
        spu_reg(SPU_IRQ_ADDRESS) = c.unit;
        spu_reg(SPU_CONTROL) = SPU_CONTROL_IRQ_ENABLE;
        irq_watch(c.address, c.bytes);
        EXPECT_EQ(spu.irq_flag != 0, c.raised) << std::hex << c.address << " " << c.bytes << " " << c.unit;
        if (c.raised) {
            EXPECT_EQ(recorded_events().at(0).address, uint32_t{c.unit} * 8);
        }
    }
}

TEST_F(SpuMemory, DataPortAndDmaWatchTheirBytes) {
    spu_write(SPU_TRANSFER_ADDRESS, 0x0010);
    enable_irq_at(0x0011);
    for (int i = 0; i < 3; ++i) spu_write(SPU_TRANSFER_DATA, 0);  // 0x80-0x85
    // Unit 0x11 covers bytes 0x88-0x8F, so nothing is raised until the fifth halfword.
    EXPECT_EQ(spu.irq_flag, 0);
    spu_write(SPU_TRANSFER_DATA, 0);  // 0x86-0x87
    EXPECT_EQ(spu.irq_flag, 0);
    spu_write(SPU_TRANSFER_DATA, 0);  // 0x88: unit 0x11
    EXPECT_EQ(spu.irq_flag, 1);

    spu_init();
    spu_write(SPU_TRANSFER_ADDRESS, 0x0010);
    enable_irq_at(0x0011);
    spu_dma_write(0);
    spu_dma_write(0);
    // The two words cover 0x80-0x87 and stop short of unit 0x11; the read of the next word at 0x88
    // raises the flag, so DMA reads are watched too.
    EXPECT_EQ(spu.irq_flag, 0);
    spu_dma_read();
    EXPECT_EQ(spu.irq_flag, 1);
}

TEST_F(SpuMemory, IrqDisabledRecordsNothing) {
    spu_write(SPU_IRQ_ADDRESS, 0x0010);
    spu_write(SPU_TRANSFER_ADDRESS, 0x0010);
    spu_write(SPU_TRANSFER_DATA, 1);
    // The IRQ address matches, but the enable bit was never set, so there is no flag and no event.
    EXPECT_EQ(spu.irq_flag, 0);
    EXPECT_EQ(spu.event_seq, 0u);
}

}  // namespace
}  // namespace sound::test
