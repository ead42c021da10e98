#pragma once

// The emulated sound chip: 512 KiB of sound RAM, 24 ADPCM voices, the
// register block at 0x1F801C00-0x1F801DFF with the read-only window of
// current voice volumes at 0x1F801E00-0x1F801E5F, the transfer port, the IRQ
// watch, the ring of chip events, the reverb and the renderer.
//
// One chip per process: every function works on the module's static state
// (core/spu_state.hpp) and none locks anything, so callers run them from one
// thread at a time.

#include <cstdint>

namespace sound {

// Size of sound RAM in bytes; byte addresses run from 0 to 0x7FFFF.
inline constexpr uint32_t SPU_RAM_BYTES = 0x80000;
// Number of voices.
inline constexpr int SPU_VOICE_COUNT = 24;

// The live value of one volume channel: the volume in use and the rate
// accumulator of its sweep.
struct SweepEnvelope {
    int16_t level = 0;
    int32_t counter = 0;

    friend bool operator==(const SweepEnvelope&, const SweepEnvelope&) = default;
};

// The state of one voice.
struct SpuVoice {
    int32_t active = 0;            // non-zero while the voice plays
    uint32_t cur_addr = 0;         // byte address of the next 16-byte ADPCM block
    uint32_t repeat_addr = 0;      // where the voice goes after a block with the end flag
    int16_t samples[28] = {};      // the decoded samples of the current block
    int16_t prev_tail[3] = {};     // samples 25, 26 and 27 of the block before it
    int32_t block_pos = 0;         // current sample in samples; 28 fetches the next block
    uint32_t pitch_counter = 0;    // 0x1000 is one sample; bits 4-11 are the interpolation phase
    int16_t hist1 = 0;             // last decoded sample
    int16_t hist2 = 0;             // second-last decoded sample
    uint8_t block_flags = 0;       // flag byte of the last decoded block
    uint16_t env_level = 0;        // envelope level, 0-0x7FFF
    int32_t env_counter = 0;       // envelope rate accumulator
    uint8_t env_phase = 0;         // one of the SPU_ENV_ values

    friend bool operator==(const SpuVoice&, const SpuVoice&) = default;
};

// Envelope phases of a voice.
inline constexpr uint8_t SPU_ENV_ATTACK = 0;
inline constexpr uint8_t SPU_ENV_DECAY = 1;
inline constexpr uint8_t SPU_ENV_SUSTAIN = 2;
inline constexpr uint8_t SPU_ENV_RELEASE = 3;

// One record of the chip's event ring.
struct SpuEvent {
    uint64_t seq = 0;       // number of events recorded before this one since the reset
    uint32_t frame = 0;     // frame stamp (the ring's frame count)
    uint8_t kind = 0;       // one of the SPU_EVENT_ values
    uint8_t voice = 0;      // voice number; 0xFF for an IRQ
    uint16_t pitch = 0;     // the voice's pitch register
    uint32_t address = 0;   // sound-RAM byte address, by kind
    uint32_t adsr = 0;      // ADSR low register, ADSR high register in bits 16-31
    uint32_t volumes = 0;   // volume-left register, volume-right register in bits 16-31

    friend bool operator==(const SpuEvent&, const SpuEvent&) = default;
};

// Event kinds and the address each records.
inline constexpr uint8_t SPU_EVENT_KEY_ON = 1;        // the new cur_addr
inline constexpr uint8_t SPU_EVENT_KEY_OFF = 2;       // the voice's cur_addr
inline constexpr uint8_t SPU_EVENT_END = 3;           // block end without repeat: the repeat address
inline constexpr uint8_t SPU_EVENT_END_REPEAT = 4;    // block end with repeat: the repeat address
inline constexpr uint8_t SPU_EVENT_IRQ = 5;           // the 8-byte unit that matched, as a byte address

// Register addresses with an effect beyond being stored.
inline constexpr uint32_t SPU_REG_BASE = 0x1F801C00;
inline constexpr uint32_t SPU_MAIN_VOL_L = 0x1F801D80;
inline constexpr uint32_t SPU_MAIN_VOL_R = 0x1F801D82;
inline constexpr uint32_t SPU_REVERB_VOL_L = 0x1F801D84;
inline constexpr uint32_t SPU_REVERB_VOL_R = 0x1F801D86;
inline constexpr uint32_t SPU_KEY_ON_LO = 0x1F801D88;
inline constexpr uint32_t SPU_KEY_ON_HI = 0x1F801D8A;
inline constexpr uint32_t SPU_KEY_OFF_LO = 0x1F801D8C;
inline constexpr uint32_t SPU_KEY_OFF_HI = 0x1F801D8E;
inline constexpr uint32_t SPU_PITCH_MOD_ON_LO = 0x1F801D90;  // stored only: no pitch modulation
inline constexpr uint32_t SPU_PITCH_MOD_ON_HI = 0x1F801D92;
inline constexpr uint32_t SPU_NOISE_ON_LO = 0x1F801D94;
inline constexpr uint32_t SPU_NOISE_ON_HI = 0x1F801D96;
inline constexpr uint32_t SPU_REVERB_ON_LO = 0x1F801D98;
inline constexpr uint32_t SPU_REVERB_ON_HI = 0x1F801D9A;
inline constexpr uint32_t SPU_ENDX_LO = 0x1F801D9C;
inline constexpr uint32_t SPU_ENDX_HI = 0x1F801D9E;
inline constexpr uint32_t SPU_REVERB_BASE = 0x1F801DA2;
inline constexpr uint32_t SPU_IRQ_ADDRESS = 0x1F801DA4;
inline constexpr uint32_t SPU_TRANSFER_ADDRESS = 0x1F801DA6;
inline constexpr uint32_t SPU_TRANSFER_DATA = 0x1F801DA8;
inline constexpr uint32_t SPU_CONTROL = 0x1F801DAA;
inline constexpr uint32_t SPU_STATUS = 0x1F801DAE;
inline constexpr uint32_t SPU_CD_VOL_L = 0x1F801DB0;
inline constexpr uint32_t SPU_CD_VOL_R = 0x1F801DB2;
inline constexpr uint32_t SPU_CURRENT_MAIN_VOL_L = 0x1F801DB8;
inline constexpr uint32_t SPU_CURRENT_MAIN_VOL_R = 0x1F801DBA;
inline constexpr uint32_t SPU_REVERB_CONFIG = 0x1F801DC0;  // 32 registers up to 0x1F801DFE
inline constexpr uint32_t SPU_VOLUME_WINDOW = 0x1F801E00;  // 4 bytes per voice up to 0x1F801E5F

// Registers of voice v at SPU_REG_BASE + 16v + the offset.
inline constexpr uint32_t SPU_VOICE_VOL_L = 0x0;
inline constexpr uint32_t SPU_VOICE_VOL_R = 0x2;
inline constexpr uint32_t SPU_VOICE_PITCH = 0x4;
inline constexpr uint32_t SPU_VOICE_START = 0x6;
inline constexpr uint32_t SPU_VOICE_ADSR_LO = 0x8;
inline constexpr uint32_t SPU_VOICE_ADSR_HI = 0xA;
inline constexpr uint32_t SPU_VOICE_ADSR_LEVEL = 0xC;
inline constexpr uint32_t SPU_VOICE_REPEAT = 0xE;

constexpr uint32_t spu_voice_reg(int voice, uint32_t offset) {
    return SPU_REG_BASE + 16 * static_cast<uint32_t>(voice) + offset;
}

// ---------------------------------------------------------------- registers

// Resets the whole chip: sound RAM, registers, voices, event ring, transfer
// address, latches, IRQ flag, noise, reverb, capture, volume sweeps, render
// statistics and the CD-audio ring. The event frame stamp is kept.
void spu_init();

// Register read; addresses outside the register block and the volume window
// read 0.
uint16_t spu_read(uint32_t address);

// Register write of the low 16 bits of value; addresses outside the register
// block are ignored.
void spu_write(uint32_t address, uint32_t value);

// Starts every voice whose bit is set in mask (bits 24-31 ignored).
void key_on(uint32_t mask);

// ---------------------------------------------------------------- sound RAM

// Word transfers at the transfer address, which then moves on by 4; a word
// that would run past the end of sound RAM is dropped (a read gives 0).
void spu_dma_write(uint32_t word);
uint32_t spu_dma_read();
int spu_dma_ready();

// Direct access to sound RAM (no IRQ watch, no event).
uint8_t* spu_get_ram();
uint8_t* spu_get_ram_ptr();
uint32_t spu_get_ram_bytes();

// Copies up to length bytes of sound RAM from offset, clamped to its end, and
// returns the count copied; 0 for a null destination or an offset past the end.
uint32_t spu_ram_peek(uint32_t offset, void* destination, uint32_t length);

// ---------------------------------------------------------------- renderer

// Renders count frames of signed 16-bit stereo (left, right) at 44,100 frames
// a second into out; nothing happens for a null buffer or a count below 1.
// Allocates nothing.
void spu_render(int16_t* out, int count);

// One 44,100 Hz step of a volume sweep with a volume register's setting (low
// 16 bits); nothing happens unless the setting has bit 15 set.
void sweep_env_step(SweepEnvelope* env, uint32_t setting);

// Empties the CD-audio input ring and zeroes its counters.
void spu_cd_audio_reset();

// Appends count CD-audio frames (left sample in bits 0-15, right in 16-31),
// dropping the oldest waiting frames when the 8-second ring is full.
void spu_cd_audio_push(const uint32_t* frames, int count);

// ---------------------------------------------------------------- reverb

// One step of the reverb network over its work area, with inputs already
// clamped to 16 bits; the work area is written only when write_enable is
// non-zero. Updates rev_out_l, rev_out_r and rev_cur.
void reverb_step(int in_l, int in_r, int write_enable);

}  // namespace sound
