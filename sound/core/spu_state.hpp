#pragma once

// The sound chip's module state, shared by the files that make up the chip
// (registers, sound RAM, events, reverb, renderer). Code outside the chip
// goes through core/spu.hpp; tests read and set this state directly.

#include "core/spu.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace sound {

inline constexpr uint32_t SPU_RAM_MASK = SPU_RAM_BYTES - 1;
inline constexpr uint32_t SPU_EVENT_RING_SIZE = 1u << 20;
inline constexpr uint32_t SPU_EVENT_RING_MASK = SPU_EVENT_RING_SIZE - 1;

// Control register bits.
inline constexpr uint16_t SPU_CONTROL_ENABLE = 0x8000;
inline constexpr uint16_t SPU_CONTROL_REVERB_WRITE = 0x0080;
inline constexpr uint16_t SPU_CONTROL_IRQ_ENABLE = 0x0040;
inline constexpr uint16_t SPU_CONTROL_STATUS_BIT7 = 0x0020;
inline constexpr uint16_t SPU_CONTROL_CD_REVERB = 0x0004;
inline constexpr uint16_t SPU_CONTROL_CD_ENABLE = 0x0001;

extern std::array<uint8_t, SPU_RAM_BYTES> spu_ram;
extern std::array<uint16_t, 256> spu_regs;
extern std::array<SpuVoice, SPU_VOICE_COUNT> voices;
extern std::array<SweepEnvelope, 2 * SPU_VOICE_COUNT> sweep_voice_env;  // voice v: 2v left, 2v + 1 right
extern std::array<SweepEnvelope, 2> sweep_main_env;                     // left, right

extern uint32_t transfer_addr;
extern uint32_t key_on_count;
extern uint32_t endx_latch;
extern uint32_t kon_latch;
extern uint32_t koff_latch;
extern uint8_t irq_flag;

extern uint16_t noise_lfsr;
extern int32_t noise_timer;

extern uint32_t rev_cur;
extern uint8_t rev_phase;
extern int32_t rev_in_hold_l;
extern int32_t rev_in_hold_r;
extern int32_t rev_out_l;
extern int32_t rev_out_r;

extern uint32_t capture_pos;

extern uint64_t render_frames;
extern uint64_t nonzero_frames;
extern int32_t last_peak;
extern int32_t peak;

// CD-audio input ring: 8 seconds of frames, a FIFO that the renderer drains
// one frame per output frame.
struct CdFrame {
    int16_t left = 0;
    int16_t right = 0;
};
inline constexpr uint32_t SPU_CD_RING_FRAMES = 352800;
extern std::array<CdFrame, SPU_CD_RING_FRAMES> cd_ring;
extern uint32_t cd_read_pos;
extern uint32_t cd_write_pos;
extern uint32_t cd_frame_count;
extern uint64_t cd_push_frames;
extern uint64_t cd_overflow_frames;
extern uint64_t cd_underflow_frames;

extern std::array<SpuEvent, SPU_EVENT_RING_SIZE> s_events;
extern uint32_t s_event_idx;
extern uint64_t s_event_seq;
extern uint32_t s_frame_count;

// The register-file slot of an address of the register block (an odd
// address selects the halfword that holds it).
constexpr uint32_t spu_reg_index(uint32_t address) { return ((address - SPU_REG_BASE) >> 1) & 0xFF; }

inline uint16_t& spu_reg(uint32_t address) { return spu_regs[spu_reg_index(address)]; }

inline uint16_t spu_voice_reg_value(int voice, uint32_t offset) {
    return spu_regs[spu_reg_index(spu_voice_reg(voice, offset))];
}

// The volume in use for a volume register and its envelope: the sweep level
// while the register holds a sweep setting (bit 15), else twice the register.
inline int16_t current_volume(uint16_t setting, const SweepEnvelope& env) {
    return (setting & 0x8000) ? env.level : static_cast<int16_t>(static_cast<uint16_t>(setting << 1));
}

// Raises the IRQ when an access of byte_count bytes at a sound-RAM address
// covers the 8-byte unit of the IRQ address register; for irq_watch.
void irq_watch_access(uint32_t address, uint32_t byte_count);

// irq_watch_access in two halves, for a caller that records the event later
// in its place among other events: the first sets irq_flag and returns true
// on a match; the second records the IRQ event.
bool irq_watch_raise(uint32_t address, uint32_t byte_count);
void record_irq_event();

// True while an access can raise the IRQ: enabled and not yet raised.
inline bool irq_watch_armed() { return (spu_regs[spu_reg_index(SPU_CONTROL)] & SPU_CONTROL_IRQ_ENABLE) && !irq_flag; }

// Watches an access of byte_count bytes at a sound-RAM address: with the IRQ
// enabled and not yet raised, the first 8-byte unit equal to the IRQ address
// register raises it and records an IRQ event.
inline void irq_watch(uint32_t address, uint32_t byte_count) {
    if (irq_watch_armed()) irq_watch_access(address, byte_count);
}

// Records one event in the ring, overwriting the oldest once it is full.
void record_event(uint8_t kind, uint8_t voice, uint16_t pitch, uint32_t address, uint32_t adsr,
                  uint32_t volumes);

// Records an event of a voice with its pitch, ADSR and volume registers.
void record_voice_event(uint8_t kind, int voice, uint32_t address);

// Asks the cache for the ring's next count records ahead of their writes:
// the ring is far larger than the cache, so each new line would otherwise
// stall the writes while it comes from memory.
void prefetch_event_records(uint32_t count);

// Zeroes the records written since the last reset and the ring's counters.
void clear_event_ring();

// 16-bit little-endian sound-RAM access; each byte address wraps into sound RAM.
inline uint16_t spu_ram_read16(uint32_t address) {
    return static_cast<uint16_t>(spu_ram[address & SPU_RAM_MASK] |
                                 (spu_ram[(address + 1) & SPU_RAM_MASK] << 8));
}

inline void spu_ram_write16(uint32_t address, uint16_t value) {
    spu_ram[address & SPU_RAM_MASK] = static_cast<uint8_t>(value);
    spu_ram[(address + 1) & SPU_RAM_MASK] = static_cast<uint8_t>(value >> 8);
}

// The same at an even address, where both bytes are inside sound RAM: one
// 16-bit load or store on a little-endian host.
inline int16_t spu_ram_load16(uint32_t even_address) {
    if constexpr (std::endian::native == std::endian::little) {
        int16_t value;
        std::memcpy(&value, spu_ram.data() + even_address, sizeof value);
        return value;
    }
    return static_cast<int16_t>(spu_ram[even_address] | (spu_ram[even_address + 1] << 8));
}

inline void spu_ram_store16(uint32_t even_address, int32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        const int16_t low = static_cast<int16_t>(value);
        std::memcpy(spu_ram.data() + even_address, &low, sizeof low);
        return;
    }
    spu_ram[even_address] = static_cast<uint8_t>(value);
    spu_ram[even_address + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace sound
