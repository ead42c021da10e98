#pragma once

// The sound chip's module state, shared by the files that make up the chip
// (registers, sound RAM, events, reverb, renderer, snapshot). Code outside
// the chip goes through core/spu.hpp; tests read and set this state directly.

#include "core/spu.hpp"
#include "core/spu_chip_frames.hpp"
#include "core/spu_voice_span.hpp"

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

// CD-audio input ring: 8 seconds of frames, a FIFO that the renderer drains
// one frame per output frame.
struct CdFrame {
    int16_t left = 0;
    int16_t right = 0;
};
inline constexpr uint32_t SPU_CD_RING_FRAMES = 352800;

// The renderer's work storage for one span, too large for the stack: the
// voices' passes, their events and the sums they leave.
struct SpanWork {
    VoiceSpan voices[SPU_VOICE_COUNT];
    SpanEvents events;
    SpanEvent ordered[sizeof(SpanEvents::list) / sizeof(SpanEvent)];
    int frame_events[SPAN_FRAMES + 1];  // the ordered events of frame f start at frame_events[f]
    SpanMix mix;
};

// What the renderer's stage-by-stage form keeps of each frame between its
// stages.
struct FrameStages {
    int16_t main_l[SPAN_FRAMES];
    int16_t main_r[SPAN_FRAMES];
    CdFrame cd[SPAN_FRAMES];
    int32_t dry_l[SPAN_FRAMES];     // voices and CD input
    int32_t dry_r[SPAN_FRAMES];
    int32_t reverb_l[SPAN_FRAMES];  // the reverb's input, then its output
    int32_t reverb_r[SPAN_FRAMES];
};

// Every piece of the chip's state. spu_init resets it, but for the event
// frame stamp, the snapshot buffer of the digests and the renderer's work
// storage (which each span fills before it reads it); the snapshot
// (core/spu_inspect.hpp) copies the registers, the voices and the chip's
// moving parts out of it and back.
struct SpuState {
    std::array<uint8_t, SPU_RAM_BYTES> ram;
    std::array<uint16_t, 256> regs;  // register k mirrors address SPU_REG_BASE + 2k
    std::array<SpuVoice, SPU_VOICE_COUNT> voices;
    std::array<SweepEnvelope, 2 * SPU_VOICE_COUNT> sweep_voice_env;  // voice v: 2v left, 2v + 1 right
    std::array<SweepEnvelope, 2> sweep_main_env;                     // left, right

    uint32_t transfer_addr;  // sound-RAM byte address of the next data-port or DMA transfer
    uint32_t key_on_count;   // voice key-ons since the reset
    uint32_t endx_latch;     // bit v: voice v decoded a block with the end flag
    uint32_t kon_latch;      // last values written to the key-on registers, low and high half
    uint32_t koff_latch;     // the same for the key-off registers
    uint8_t irq_flag;        // set by the IRQ watch, cleared by a control write with bit 6 clear

    uint16_t noise_lfsr;
    int32_t noise_timer;

    uint32_t rev_cur;  // the reverb's position in its work area, a byte address
    uint8_t rev_phase;  // 0: the next frame holds its input; 1: it steps the reverb
    int32_t rev_in_hold_l;
    int32_t rev_in_hold_r;
    int32_t rev_out_l;
    int32_t rev_out_r;

    uint32_t capture_pos;  // byte position 0-0x3FE in the capture buffers

    // Render statistics.
    uint64_t render_frames;
    uint64_t nonzero_frames;
    int32_t last_peak;
    int32_t peak;

    std::array<CdFrame, SPU_CD_RING_FRAMES> cd_ring;
    uint32_t cd_read_pos;
    uint32_t cd_write_pos;
    uint32_t cd_frame_count;  // frames waiting
    uint64_t cd_push_frames;  // frames ever pushed
    uint64_t cd_overflow_frames;
    uint64_t cd_underflow_frames;

    // Event ring: the record of event n goes to index n & SPU_EVENT_RING_MASK.
    std::array<SpuEvent, SPU_EVENT_RING_SIZE> events;
    uint32_t event_idx;   // the next write index
    uint64_t event_seq;   // events recorded since the last reset
    uint32_t frame_count;  // frame stamp copied into every record; nothing advances it

    // The private buffer that spu_snapshot_part_digests writes a snapshot
    // into; allocated on its first call and kept.
    uint8_t* digest_snapshot;

    SpanWork span_work;
    FrameStages frame_stages;
};

// The chip: one per process.
extern SpuState spu;

// The register-file slot of an address of the register block (an odd
// address selects the halfword that holds it).
constexpr uint32_t spu_reg_index(uint32_t address) { return ((address - SPU_REG_BASE) >> 1) & 0xFF; }

inline uint16_t& spu_reg(uint32_t address) { return spu.regs[spu_reg_index(address)]; }

// Two registers as one 32-bit mask, the one at low_address in bits 0-15.
inline uint32_t spu_reg_pair(uint32_t low_address) {
    return spu_reg(low_address) | (uint32_t{spu_reg(low_address + 2)} << 16);
}

inline uint16_t spu_voice_reg_value(int voice, uint32_t offset) {
    return spu.regs[spu_reg_index(spu_voice_reg(voice, offset))];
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
inline bool irq_watch_armed() { return (spu.regs[spu_reg_index(SPU_CONTROL)] & SPU_CONTROL_IRQ_ENABLE) && !spu.irq_flag; }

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
    return static_cast<uint16_t>(spu.ram[address & SPU_RAM_MASK] |
                                 (spu.ram[(address + 1) & SPU_RAM_MASK] << 8));
}

inline void spu_ram_write16(uint32_t address, uint16_t value) {
    spu.ram[address & SPU_RAM_MASK] = static_cast<uint8_t>(value);
    spu.ram[(address + 1) & SPU_RAM_MASK] = static_cast<uint8_t>(value >> 8);
}

// The same at an even address, where both bytes are inside sound RAM: one
// 16-bit load or store on a little-endian host.
inline int16_t spu_ram_load16(uint32_t even_address) {
    if constexpr (std::endian::native == std::endian::little) {
        int16_t value;
        std::memcpy(&value, spu.ram.data() + even_address, sizeof value);
        return value;
    }
    return static_cast<int16_t>(spu.ram[even_address] | (spu.ram[even_address + 1] << 8));
}

inline void spu_ram_store16(uint32_t even_address, int32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        const int16_t low = static_cast<int16_t>(value);
        std::memcpy(spu.ram.data() + even_address, &low, sizeof low);
        return;
    }
    spu.ram[even_address] = static_cast<uint8_t>(value);
    spu.ram[even_address + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace sound
