#pragma once

// Reading the sound chip's state back out and putting it back: a fixed
// snapshot of its registers, voices and moving parts, the reader of its
// event ring, and three records for inspection. Nothing in the programs
// calls these; they serve code linked with the chip, such as a debugging or
// test program. Sound RAM is not in the snapshot: the sound-RAM functions of
// core/spu.hpp reach it.
//
// Like the rest of the chip, nothing here locks: callers must not run these
// while another thread renders or writes registers.

#include "core/spu.hpp"

#include <cstdint>

namespace sound {

// ---------------------------------------------------------------- snapshot

#pragma pack(push, 1)

// A volume sweep as the snapshot holds it.
struct SpuSnapshotSweep {
    int16_t level;
    int32_t counter;
};

// One voice in the snapshot: the fields of SpuVoice, then its two volume
// sweeps.
struct SpuSnapshotVoice {
    int32_t active;
    uint32_t cur_addr;
    uint32_t repeat_addr;
    int16_t samples[28];
    int16_t prev_tail[3];
    int32_t block_pos;
    uint32_t pitch_counter;
    int16_t hist1;
    int16_t hist2;
    uint8_t block_flags;
    uint16_t env_level;
    int32_t env_counter;
    uint8_t env_phase;
    SpuSnapshotSweep volume_l;
    SpuSnapshotSweep volume_r;
};

// The snapshot image: packed with no gaps, every value little-endian, in
// this order. Not in it: sound RAM, the event ring and its counters, the
// event frame stamp, the render statistics and the CD-audio ring.
struct SpuSnapshot {
    uint16_t regs[256];  // register k at offset 2k
    SpuSnapshotVoice voices[SPU_VOICE_COUNT];
    uint32_t transfer_addr;
    uint32_t key_on_count;
    uint32_t endx_latch;
    uint32_t kon_latch;
    uint32_t koff_latch;
    uint8_t irq_flag;
    uint16_t noise_lfsr;
    int32_t noise_timer;
    uint32_t rev_cur;
    uint8_t rev_phase;
    int32_t rev_in_hold_l;
    int32_t rev_in_hold_r;
    int32_t rev_out_l;
    int32_t rev_out_r;
    uint32_t capture_pos;
    SpuSnapshotSweep main_volume_l;
    SpuSnapshotSweep main_volume_r;
};

#pragma pack(pop)

static_assert(sizeof(SpuSnapshotVoice) == 106);
static_assert(sizeof(SpuSnapshot) == 3120);

// 3120, the size of the snapshot in bytes.
uint32_t spu_snapshot_bytes();

// Writes the snapshot of the current state into buffer, which holds at
// least spu_snapshot_bytes() bytes; nothing happens for a null buffer.
void spu_snapshot_write(void* buffer);

// Restores the state from a snapshot of length bytes and returns 1; returns
// 0 and changes nothing for a null buffer or a length other than
// spu_snapshot_bytes(). Values are taken as stored, except those that
// spu_snapshot_write never produces and that could take the chip outside its
// memory or its arithmetic; those are brought into the nearest range the
// writer produces: a block position into 0-28, an envelope phase above 3 to
// release, a reverb phase above 1 to 1, the transfer address into sound
// RAM, the capture position into 0-0x3FE and even, the noise timer into
// 0-0x1FFFF, the reverb input holds into +-819,200 (25 full-scale inputs) and
// the reverb outputs into -32,768..32,768.
int spu_snapshot_read(const void* buffer, uint32_t length);

// Digests of the snapshot's parts. They are not computed: the record is
// always zero.
struct SpuDigests {
    uint32_t registers;
    uint32_t voices;
    uint32_t globals;
};

// Zeroes the record; nothing happens for a null pointer. The first call
// also sets aside a buffer of the snapshot's size, kept until the process
// ends, and each call writes a snapshot into it that nothing reads.
void spu_snapshot_part_digests(SpuDigests* digests);

// Returns crc unchanged: it computes nothing, and nothing calls it.
uint32_t crc32_update(uint32_t crc, const void* data, uint32_t length);

// ---------------------------------------------------------------- event log

// The number of events recorded since spu_init or spu_event_reset; it keeps
// counting when the ring overwrites its oldest records.
uint64_t spu_event_total();

// Copies the n most recent events, oldest first, into out[0] to out[n - 1]
// and returns n = min(max, spu_event_total(), the ring's 1,048,576 records);
// returns 0 for a null out or a max of 0.
uint64_t spu_event_get(SpuEvent* out, uint32_t max);

// Empties the event ring: every record zeroed, the count back to 0.
void spu_event_reset();

// ---------------------------------------------------------------- queries

// Each query zeroes the whole record, then fills it; nothing happens for a
// null pointer. An active-voice mask has bit v set when voice v is active.

struct SpuDebugInfo {
    uint32_t control;
    uint32_t active_voices;
    int16_t main_volume_l;  // the main volume in use, halved back to register scale
    int16_t main_volume_r;
    uint16_t cd_volume_l;   // registers
    uint16_t cd_volume_r;
    uint32_t key_on_count;
    uint64_t render_frames;
    uint64_t nonzero_frames;
    int32_t last_peak;
    int32_t peak;
    uint32_t cd_frame_count;
    uint64_t cd_push_frames;
    uint64_t cd_overflow_frames;
    uint64_t cd_underflow_frames;
};

void spu_debug_info(SpuDebugInfo* out);

struct SpuVoiceState {
    uint32_t active;
    uint16_t volume_l;  // the voice's registers
    uint16_t volume_r;
    uint16_t pitch;
    uint16_t start_address;
    uint16_t adsr_lo;
    uint16_t adsr_hi;
    uint16_t repeat_address;
    uint32_t cur_addr;
    uint32_t repeat_addr;
    uint8_t block_flags;
    uint8_t block_pos;         // its low 8 bits
    uint16_t pitch_counter;    // its low 16 bits
    uint16_t env_level;
    uint8_t env_phase;
    int16_t current_volume_l;  // as the volume window at 0x1F801E00 reads them
    int16_t current_volume_r;
};

// A voice above 23 leaves the record all zero.
void spu_get_voice_state(uint32_t voice, SpuVoiceState* out);

struct SpuGlobalState {
    uint16_t control;
    uint16_t main_volume_l;  // registers
    uint16_t main_volume_r;
    uint32_t kon_latch;            // voices 0-23
    uint32_t koff_latch;           // voices 0-23
    uint32_t pitch_mod_voices;     // the pitch-modulation enable registers
    uint32_t noise_voices;         // the noise enable registers
    uint32_t reverb_voices;        // the reverb enable registers
    uint32_t endx_latch;           // voices 0-23
    uint32_t active_voices;
    uint16_t irq_flag;
    uint16_t reverb_write_enable;  // control bit 7, as 0 or 1
    uint32_t irq_address;          // byte address
    uint32_t reverb_base;          // byte address
    uint32_t rev_cur;
    uint32_t capture_pos;
    uint16_t noise_lfsr;
    uint16_t reserved;             // always 0
    uint32_t sweeping_volume_l;    // bit v: voice v's volume-left register holds a sweep setting
    uint32_t sweeping_volume_r;    // the same for volume right
    uint32_t main_volume_sweeps;   // bit 0: the left main volume register sweeps; bit 1: the right
};

void spu_get_global_state(SpuGlobalState* out);

}  // namespace sound
