/*
 * Serves every access the fast inline loads and stores pass on: RAM and scratchpad bytes with
 * wraparound, and sound-chip registers through spu_read and spu_write. Each register write is
 * first appended to the open register-write log. rdm and wrm choose the access width by size.
 */
#include "core/interpreter_memory.hpp"

#include "core/reg_write_record.hpp"
#include "core/spu.hpp"

namespace sound {

namespace {

uint32_t read_bytes(const uint8_t* bytes, uint32_t mask, uint32_t offset, int size) {
    uint32_t value = 0;
    // Bytes are assembled little-endian, and each byte's offset is masked on its own. For example,
    // a 4-byte RAM read at 0x1FFFFF takes bytes 0x1FFFFF, 0, 1 and 2.
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[(offset + static_cast<uint32_t>(i)) & mask];
    return value;
}

void write_bytes(uint8_t* bytes, uint32_t mask, uint32_t offset, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[(offset + static_cast<uint32_t>(i)) & mask] = static_cast<uint8_t>(value >> (8 * i));
}

// One register write of the sound chip, logged first when a log is open.
void write_register(uint32_t address, uint32_t value) {
    // Only the low 16 bits are logged and written, stamped with g_sample as the record's position.
    const uint32_t value16 = value & 0xFFFF;
    if (g_log) append_reg_write_record(*g_log, RegWriteRecord{g_sample, address, value16});
    spu_write(address, value16);
}

}  // namespace

uint32_t read_mapped(uint32_t address, int size) {
    switch (memory_region(address)) {
    case MemoryRegion::Ram:
        return read_bytes(ram.data(), RAM_MASK, address, size);
    case MemoryRegion::Scratchpad:
        return read_bytes(scr.data(), SCRATCHPAD_MASK, address, size);
    case MemoryRegion::SoundChip: {
        const uint32_t p = address & PHYSICAL_MASK;
        // A word access is split into two halfword registers: p gives the low half and p + 2 the
        // high half.
        if (size == 4) return spu_read(p) | static_cast<uint32_t>(spu_read(p + 2)) << 16;
        // The register mask clears bit 0, so a byte read fetches the whole halfword and then keeps
        // the high byte at an odd address.
        const uint32_t reg = spu_read(address & SOUND_CHIP_REGISTER_MASK);
        if (size == 2) return reg;
        return (address & 1) ? reg >> 8 : reg & 0xFF;
    }
    case MemoryRegion::None:
        break;
    }
    return 0;
}

void write_mapped(uint32_t address, uint32_t value, int size) {
    switch (memory_region(address)) {
    case MemoryRegion::Ram:
        write_bytes(ram.data(), RAM_MASK, address, value, size);
        return;
    case MemoryRegion::Scratchpad:
        write_bytes(scr.data(), SCRATCHPAD_MASK, address, value, size);
        return;
    case MemoryRegion::SoundChip:
        if (size == 4) {
            const uint32_t p = address & PHYSICAL_MASK;
            // The two halves become two separate register writes, each logged, low half first.
            write_register(p, value);
            write_register(p + 2, value >> 16);
        } else {
            write_register(address & SOUND_CHIP_REGISTER_MASK, value);
        }
        return;
    case MemoryRegion::None:
        return;
    }
}

// Any size other than 1 or 2 is treated as 4, and likewise in wrm.
uint32_t rdm(uint32_t address, int size) {
    switch (size) {
    case 1: return load8(address);
    case 2: return load16(address);
    default: return load32(address);
    }
}

void wrm(uint32_t address, uint32_t value, int size) {
    switch (size) {
    case 1: return store8(address, value);
    case 2: return store16(address, value);
    default: return store32(address, value);
    }
}

}  // namespace sound
