/*
 * Moves data between the transfer port and sound RAM, and watches those accesses for the IRQ
 * address. Each DMA word is read or written little-endian at transfer_addr. The address then steps
 * by 4 and wraps within sound RAM. A word that would run past the last byte is skipped, but it
 * still advances the address.
 */
#include "core/spu_state.hpp"

#include <algorithm>
#include <cstring>

namespace sound {

// Sets the IRQ flag when the access covers the 8-byte unit named by the IRQ address register.
// Example: address 0x1000 with 4 bytes covers unit 0x200, so a register value of 0x200 raises the
// flag.
bool irq_watch_raise(uint32_t address, uint32_t byte_count) {
    const uint32_t first = address & SPU_RAM_MASK;
    const uint32_t unit = spu_reg(SPU_IRQ_ADDRESS);
    // The units first >> 3 to (first + byte_count - 1) >> 3 are contiguous,
    // so at most one of them can equal the IRQ address.
    if (unit < (first >> 3) || unit > ((first + byte_count - 1) >> 3)) return false;
    spu.irq_flag = 1;
    return true;
}

// The event carries voice 0xFF and the IRQ address converted to bytes.
void record_irq_event() { record_event(SPU_EVENT_IRQ, 0xFF, 0, uint32_t{spu_reg(SPU_IRQ_ADDRESS)} * 8, 0, 0); }

void irq_watch_access(uint32_t address, uint32_t byte_count) {
    if (irq_watch_raise(address, byte_count)) record_irq_event();
}

void spu_dma_write(uint32_t word) {
    irq_watch(spu.transfer_addr, 4);
    // All four bytes must fit before the last byte of sound RAM, or nothing is stored.
    if (spu.transfer_addr <= SPU_RAM_MASK - 3) {
        for (uint32_t i = 0; i < 4; ++i) spu.ram[spu.transfer_addr + i] = static_cast<uint8_t>(word >> (8 * i));
    }
    spu.transfer_addr = (spu.transfer_addr + 4) & SPU_RAM_MASK;
}

uint32_t spu_dma_read() {
    irq_watch(spu.transfer_addr, 4);
    uint32_t word = 0;
    if (spu.transfer_addr <= SPU_RAM_MASK - 3) {
        for (uint32_t i = 0; i < 4; ++i) word |= uint32_t{spu.ram[spu.transfer_addr + i]} << (8 * i);
    }
    spu.transfer_addr = (spu.transfer_addr + 4) & SPU_RAM_MASK;
    return word;
}

// Transfers never wait.
int spu_dma_ready() { return 1; }

uint8_t* spu_get_ram() { return spu.ram.data(); }

// Returns the same pointer as spu_get_ram.
uint8_t* spu_get_ram_ptr() { return spu.ram.data(); }

uint32_t spu_get_ram_bytes() { return SPU_RAM_BYTES; }

uint32_t spu_ram_peek(uint32_t offset, void* destination, uint32_t length) {
    if (destination == nullptr || offset >= SPU_RAM_BYTES) return 0;
    // Copies up to the end of sound RAM at most and returns the number of bytes copied.
    const uint32_t count = std::min(length, SPU_RAM_BYTES - offset);
    std::memcpy(destination, spu.ram.data() + offset, count);
    return count;
}

}  // namespace sound
