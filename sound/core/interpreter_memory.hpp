#pragma once

// The interpreter's memory map. The segment bits (31-29) of an address do not
// matter; of the physical address p:
//   p <= 0x7FFFFF              main RAM, 2 MiB seen four times over
//   page 0x1F800000            scratchpad, 1 KiB
//   page 0x1F801C00            the sound chip's registers, by halfwords
//   anything else              reads 0, writes are dropped
// RAM and scratchpad accesses need no alignment; the bytes of an access that
// would run past the end of either wrap to its start, so no access leaves the
// arrays. The inline loads and stores serve aligned RAM accesses directly and
// hand every other access to the mapped path.

#include "core/interpreter.hpp"

#include <cstdint>

namespace sound {

inline constexpr uint32_t PHYSICAL_MASK = 0x1FFFFFFF;
inline constexpr uint32_t RAM_REGION_LAST = 0x7FFFFF;
inline constexpr uint32_t RAM_MASK = RAM_BYTES - 1;
inline constexpr uint32_t SCRATCHPAD_MASK = SCRATCHPAD_BYTES - 1;
inline constexpr uint32_t PAGE_MASK = 0x1FFFFC00;
inline constexpr uint32_t SCRATCHPAD_PAGE = 0x1F800000;
inline constexpr uint32_t SOUND_CHIP_PAGE = 0x1F801C00;
inline constexpr uint32_t SOUND_CHIP_REGISTER_MASK = 0x1F801FFE;

enum class MemoryRegion { Ram, Scratchpad, SoundChip, None };

constexpr MemoryRegion memory_region(uint32_t address) {
    if ((address & PHYSICAL_MASK) <= RAM_REGION_LAST) return MemoryRegion::Ram;
    if ((address & PAGE_MASK) == SCRATCHPAD_PAGE) return MemoryRegion::Scratchpad;
    if ((address & PAGE_MASK) == SOUND_CHIP_PAGE) return MemoryRegion::SoundChip;
    return MemoryRegion::None;
}

// Any access of 1, 2 or 4 bytes, in every region.
uint32_t read_mapped(uint32_t address, int size);
void write_mapped(uint32_t address, uint32_t value, int size);

// The RAM offset of an access of `size` bytes when it lies wholly inside RAM
// without wrapping, else RAM_BYTES.
inline uint32_t direct_ram_offset(uint32_t address, uint32_t size) {
    const uint32_t offset = address & RAM_MASK;
    return (address & PHYSICAL_MASK) <= RAM_REGION_LAST && offset <= RAM_BYTES - size ? offset : RAM_BYTES;
}

inline uint32_t load8(uint32_t address) {
    const uint32_t o = direct_ram_offset(address, 1);
    return o != RAM_BYTES ? ram[o] : read_mapped(address, 1);
}

inline uint32_t load16(uint32_t address) {
    const uint32_t o = direct_ram_offset(address, 2);
    return o != RAM_BYTES ? static_cast<uint32_t>(ram[o] | ram[o + 1] << 8) : read_mapped(address, 2);
}

inline uint32_t load32(uint32_t address) {
    const uint32_t o = direct_ram_offset(address, 4);
    if (o == RAM_BYTES) return read_mapped(address, 4);
    return static_cast<uint32_t>(ram[o]) | static_cast<uint32_t>(ram[o + 1]) << 8 |
           static_cast<uint32_t>(ram[o + 2]) << 16 | static_cast<uint32_t>(ram[o + 3]) << 24;
}

// Stores take the whole source register: on the sound-chip page a byte store
// writes its low 16 bits.
inline void store8(uint32_t address, uint32_t value) {
    const uint32_t o = direct_ram_offset(address, 1);
    if (o == RAM_BYTES) return write_mapped(address, value, 1);
    ram[o] = static_cast<uint8_t>(value);
}

inline void store16(uint32_t address, uint32_t value) {
    const uint32_t o = direct_ram_offset(address, 2);
    if (o == RAM_BYTES) return write_mapped(address, value, 2);
    ram[o] = static_cast<uint8_t>(value);
    ram[o + 1] = static_cast<uint8_t>(value >> 8);
}

inline void store32(uint32_t address, uint32_t value) {
    const uint32_t o = direct_ram_offset(address, 4);
    if (o == RAM_BYTES) return write_mapped(address, value, 4);
    ram[o] = static_cast<uint8_t>(value);
    ram[o + 1] = static_cast<uint8_t>(value >> 8);
    ram[o + 2] = static_cast<uint8_t>(value >> 16);
    ram[o + 3] = static_cast<uint8_t>(value >> 24);
}

}  // namespace sound
