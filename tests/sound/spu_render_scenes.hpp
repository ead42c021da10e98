/*
 * Builds the long scripted and random scenes that both render suites play, and the four hashes
 * that pin each one's result. A scene's play function sets registers with spu_write, edits sound
 * RAM and the global spu directly, and calls SceneRun::render between changes. SceneRun hashes
 * each call's samples as they arrive; finish then hashes sound RAM, the chip state and the
 * recorded events as they stand at the end, so it belongs after the last render. Every scene seeds
 * its own Lcg with a fixed value, so its writes, and so its hashes, repeat from run to run.
 */
#pragma once

// Busy scenes for the renderer and the hashes that pin their exact results:
// every output sample, sound RAM, the voices and the rest of the chip state,
// and the event ring, each as an FNV-1a 64 hash.

#include "core/spu_adpcm.hpp"

#include "sound/spu_test_support.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sound::test {

// Short name so that control words read as ENABLED | other bits.
inline constexpr uint16_t ENABLED = SPU_CONTROL_ENABLE;

// 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the FNV prime;
// uint64_t arithmetic wraps modulo 2^64, which is the modulus the algorithm needs. The byte order
// matters, so the same values fed in another order give a different hash.
class Fnv1a {
public:
    void add_bytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ bytes[i]) * 0x100000001B3ull;
        }
    }

    // Hashes each argument's bytes in argument order through a fold over the comma operator. Each
    // value is taken at its own type's width and in the host's byte order, so adding a uint8_t 1
    // and adding a uint32_t 1 give different hashes.
    template <typename... T>
    void add(T... values) {
        (add_bytes(&values, sizeof values), ...);
    }

    uint64_t value() const { return hash_; }

private:
    // The FNV-1a 64 offset basis; an Fnv1a that has been given no bytes returns this value.
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// The four hashes of one scene; the defaulted == compares all four, so a test fails if any one of
// them differs.
struct SceneHashes {
    uint64_t output = 0;
    uint64_t ram = 0;
    uint64_t state = 0;
    uint64_t events = 0;

    bool operator==(const SceneHashes&) const = default;
};

// Lets gtest print a mismatch in hex, in the same layout as the expected values in render_scenes.
// std::hex stays set on out after the call.
inline std::ostream& operator<<(std::ostream& out, const SceneHashes& h) {
    return out << std::hex << "{0x" << h.output << ", 0x" << h.ram << ", 0x" << h.state << ", 0x" << h.events << "}";
}

// Renders the scene's calls and hashes every sample they produce. Frame by
// frame, each call is rendered as that many calls of one frame, whose
// peaks together give the call's last_peak.
class SceneRun {
public:
    // The regression suite takes the default and renders each call whole; the frame-by-frame suite
    // passes true.
    explicit SceneRun(bool frame_by_frame = false) : frame_by_frame_(frame_by_frame) {}

    // Output is interleaved left/right, so a call of n frames fills 2n samples. When rendering
    // frame by frame, frame f is written at offset 2f. last_peak after a one-frame call is that
    // frame's peak, so the maximum over the call restores what one whole call would leave: peaks
    // 3, 9 and 4 give 9. This keeps the state hash equal between the two suites.
    void render(int frames) {
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        if (frame_by_frame_) {
            int32_t call_peak = 0;
            for (int f = 0; f < frames; ++f) {
                spu_render(out.data() + 2 * f, 1);
                call_peak = std::max(call_peak, spu.last_peak);
            }
            spu.last_peak = call_peak;
        } else {
            spu_render(out.data(), frames);
        }
        // FNV-1a is sequential, so hashing call after call gives the same value as hashing the
        // whole output in one go; how the frames are split between calls cannot change it.
        output_.add_bytes(out.data(), out.size() * sizeof(int16_t));
    }

    // The output hash comes from the renders so far; the RAM, state and event hashes are read now
    // from the chip, so a call made before the scene has finished pins a different state.
    SceneHashes finish() const {
        SceneHashes result;
        result.output = output_.value();
        Fnv1a ram;
        ram.add_bytes(spu.ram.data(), spu.ram.size());
        result.ram = ram.value();
        result.state = state_hash();
        result.events = events_hash();
        return result;
    }

private:
    // Hashes each voice's fields in a fixed order, then the voice and main sweeps and the register
    // file. The remaining scalars are each widened to uint64_t so that each takes eight bytes.
    // Signed fields go through int64_t so negative values sign-extend: -5 becomes
    // 0xFFFFFFFFFFFFFFFB. Adding, dropping or reordering any field changes every pinned state
    // hash.
    static uint64_t state_hash() {
        Fnv1a h;
        for (const SpuVoice& v : spu.voices) {
            h.add(v.active, v.cur_addr, v.repeat_addr);
            h.add_bytes(v.samples, sizeof v.samples);
            h.add_bytes(v.prev_tail, sizeof v.prev_tail);
            h.add(v.block_pos, v.pitch_counter, v.hist1, v.hist2, v.block_flags, v.env_level, v.env_counter,
                  v.env_phase);
        }
        for (const SweepEnvelope& e : spu.sweep_voice_env) h.add(e.level, e.counter);
        for (const SweepEnvelope& e : spu.sweep_main_env) h.add(e.level, e.counter);
        h.add_bytes(spu.regs.data(), spu.regs.size() * sizeof(uint16_t));
        for (const uint64_t value : {uint64_t{spu.endx_latch}, uint64_t{spu.irq_flag}, uint64_t{spu.noise_lfsr},
                                     uint64_t(int64_t{spu.noise_timer}), uint64_t{spu.rev_cur}, uint64_t{spu.rev_phase},
                                     uint64_t(int64_t{spu.rev_in_hold_l}), uint64_t(int64_t{spu.rev_in_hold_r}),
                                     uint64_t(int64_t{spu.rev_out_l}), uint64_t(int64_t{spu.rev_out_r}), uint64_t{spu.capture_pos},
                                     spu.render_frames, spu.nonzero_frames, uint64_t(int64_t{spu.last_peak}),
                                     uint64_t(int64_t{spu.peak}), uint64_t{spu.cd_read_pos}, uint64_t{spu.cd_frame_count},
                                     spu.cd_underflow_frames}) {
            h.add(value);
        }
        return h.value();
    }

    // Hashes every recorded event's fields in recorded order, then the running event_seq counter,
    // so both the events and the count of events issued are pinned.
    static uint64_t events_hash() {
        Fnv1a h;
        for (const SpuEvent& e : recorded_events()) {
            h.add(e.seq, e.frame, e.kind, e.voice, e.pitch, e.address, e.adsr, e.volumes);
        }
        h.add(spu.event_seq);
        return h.value();
    }

    bool frame_by_frame_;
    Fnv1a output_;
};

// Splits a 24-bit voice mask over two 16-bit registers: the low 16 bits go to low_address, then
// the rest to low_address + 2. For example, 0xFF0000 writes 0 and then 0x00FF.
inline void write_mask(uint32_t low_address, uint32_t mask) {
    spu_write(low_address, mask & 0xFFFF);
    spu_write(low_address + 2, mask >> 16);
}

inline void key_on_mask(uint32_t mask) { write_mask(SPU_KEY_ON_LO, mask); }
inline void key_off_mask(uint32_t mask) { write_mask(SPU_KEY_OFF_LO, mask); }

// A run of random ADPCM blocks: headers over every filter and shift (and
// some out of range), the given flags on the first and last block.
inline void put_random_blocks(Lcg& rng, uint32_t address, int count, uint8_t first_flags, uint8_t last_flags) {
    // Each block is 16 bytes: a header byte, a flags byte and 14 data bytes. The header takes
    // rng.below(6) in its high nibble and rng.below(16) in its low nibble; << binds tighter than
    // |. With count 1 the single block is both the first and the last block, and first_flags wins.
    // Middle blocks get the loop-start flag when below(8) returns 0.
    for (int b = 0; b < count; ++b) {
        uint8_t* block = spu.ram.data() + address + 16 * static_cast<uint32_t>(b);
        block[0] = static_cast<uint8_t>(rng.below(6) << 4 | rng.below(16));
        if (b == 0 || b == count - 1) {
            block[1] = b == 0 ? first_flags : last_flags;
        } else {
            block[1] = rng.below(8) == 0 ? SPU_BLOCK_LOOP_START : 0;
        }
        for (int i = 2; i < 16; ++i) block[i] = static_cast<uint8_t>(rng.next());
    }
}

// Blocks that drive the filter into its clamps: filter 4 at shift 0 with the
// largest nibbles of either sign.
inline void put_clamping_blocks(uint32_t address, int count, uint8_t last_flags) {
    // Even blocks take header 0x40 and odd blocks 0x30. Every third block (b = 2, 5, ...) holds
    // 0x88 data bytes and the rest hold 0x77, so both nibbles of each byte are equal.
    for (int b = 0; b < count; ++b) {
        uint8_t* block = spu.ram.data() + address + 16 * static_cast<uint32_t>(b);
        block[0] = b % 2 == 0 ? 0x40 : 0x30;
        block[1] = b == count - 1 ? last_flags : 0;
        for (int i = 2; i < 16; ++i) block[i] = (b % 3 == 2) ? 0x88 : 0x77;
    }
}

// Writes the base first, then the 32 config registers at consecutive halfword addresses from
// SPU_REVERB_CONFIG, then the two volumes. The array reference makes the compiler check the length
// of 32.
inline void set_reverb(uint16_t mbase, const uint16_t (&config)[32], uint16_t volume_l, uint16_t volume_r) {
    spu_write(SPU_REVERB_BASE, mbase);
    for (uint32_t i = 0; i < 32; ++i) spu_write(SPU_REVERB_CONFIG + 2 * i, config[i]);
    spu_write(SPU_REVERB_VOL_L, volume_l);
    spu_write(SPU_REVERB_VOL_R, volume_r);
}

// Used by all four scripted scenes; the random scenes build their own config.
inline constexpr uint16_t HALL_REVERB[32] = {
    0x00E3, 0x00A9, 0x6F60, 0x4FA8, 0xBCE0, 0x4510, 0xBEF0, 0xB4C0, 0x5280, 0x4EC0, 0x0904,
    0x076B, 0x0824, 0x065F, 0x07A2, 0x0616, 0x076C, 0x05ED, 0x05EC, 0x042E, 0x050F, 0x0305,
    0x0462, 0x02B7, 0x042F, 0x0265, 0x0264, 0x01B2, 0x0100, 0x0080, 0x8000, 0x8000,
};

// Each 32-bit frame is built from two draws. As the CD tests show, the low half is the left sample
// and the high half the right.
inline void push_cd_frames(Lcg& rng, int count) {
    std::vector<uint32_t> frames(static_cast<size_t>(count));
    for (uint32_t& frame : frames) frame = rng.next() ^ (rng.next() << 16);
    spu_cd_audio_push(frames.data(), count);
}

// Sixteen voices over the whole range of pitches, envelopes and volumes,
// noise, reverb, CD input into both mixes, sweeping main volume, key-offs,
// key-ons and register changes between calls of every size.
inline void busy_mix(SceneRun& run) {
    Lcg rng(0xB05E);
    // Bits 10-13 hold the noise clock's shift and bits 8-9 its step (see
    // NoiseGeneratorClocksByControlBits): here shift 9 and step 2.
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_REVERB_WRITE | SPU_CONTROL_CD_ENABLE | SPU_CONTROL_CD_REVERB |
                               (9u << 10) | (2u << 8));
    set_reverb(0xC000, HALL_REVERB, 0x2800, 0xD800);
    spu_write(SPU_MAIN_VOL_L, 0x3FFF);
    spu_write(SPU_MAIN_VOL_R, 0x8000 | 0x20);  // linear increase from 0
    spu_write(SPU_CD_VOL_L, 0x3000);
    spu_write(SPU_CD_VOL_R, 0xE000);
    // The first phase renders 1 + 7 + 40 x 735 = 29408 frames and the second 11245, so the 30000
    // queued frames run out 592 frames into the second phase. Underflows are counted from that
    // point on.
    push_cd_frames(rng, 30000);

    // Voice v's sample at 0x2000 + 0x800 v: loops of several shapes.
    for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
        // Each voice's slot is 0x800 bytes, room for 128 blocks of 16 bytes.
        const uint32_t address = 0x2000 + 0x800 * static_cast<uint32_t>(v);
        const int count = 4 + static_cast<int>(rng.below(40));
        // Voices 4, 9, 14, 19 and 24-apart multiples end without repeat, so they stop after one
        // pass; all the others loop.
        const uint8_t last = v % 5 == 4 ? SPU_BLOCK_END : SPU_BLOCK_END | SPU_BLOCK_REPEAT;
        if (v == 6 || v == 13) {
            put_clamping_blocks(address, count, last);
            // put_clamping_blocks leaves the first block's flags at 0; this marks it as a loop
            // start.
            spu.ram[address + 1] = SPU_BLOCK_LOOP_START;
        } else {
            put_random_blocks(rng, address, count, v % 3 == 0 ? SPU_BLOCK_LOOP_START : 0, last);
        }
    }
    struct VoiceSetting { uint16_t pitch, adsr_lo, adsr_hi, volume_l, volume_r; };
    const VoiceSetting settings[16] = {
        {0x1000, 0x0A8F, 0x1FC8, 0x3000, 0x1000},  // attack, decay, held sustain
        {0x0800, 0x80FF, 0x5FC0, 0x3FFF, 0x3FFF},  // exponential attack, falling sustain
        {0x3FFF, 0x0000, 0x0000, 0x2000, 0x6000},  // fastest attack, rising sustain
        {0x0155, 0x7F00, 0x0000, 0x8000 | 0x4000 | 0x10, 0x8000 | 0x2000 | 0x18},  // exponential sweeps
        {0x1555, 0x3F4A, 0xC0C5, 0x2222, 0x4444},  // noise voice
        {0x4000, 0x1E00, 0x1FC0, 0x3FFF, 0x3FFF},  // pitch 0: holds its sample
        {0x2000, 0x0F38, 0x8A3F, 0x8000 | 0x1000 | 0x30, 0x7000},  // clamping blocks, negative sweep
        {0x0001, 0x2080, 0x1FE0, 0x3FFF, 0x0100},
        {0x1800, 0x500F, 0x4F1E, 0x8000 | 0x2000 | 0x7F, 0x8000 | 0x6000 | 0x40},
        {0x0C00, 0x0A8F, 0x1FC8, 0x1234, 0x5678},  // noise voice
        {0x2FFF, 0x0F00, 0x9FFF, 0x3FFF, 0x0000},
        {0x0900, 0x7B2C, 0x00C0, 0x4000, 0x3FFF},
        {0x1100, 0x8A5A, 0x4345, 0x8000 | 0x5000 | 0x08, 0x2000},
        {0x3333, 0x0000, 0x1FC0, 0x3FFF, 0x3FFF},  // clamping blocks
        {0x0777, 0x4488, 0x0AAA, 0x1800, 0x2800},
        {0x1FFF, 0x00F0, 0xFFFF, 0x3FFF, 0x8000 | 0x4000 | 0x2000 | 0x60},
    };
    // Only voices 0-15 are set here; voices 16 and up keep their blocks unplayed until the second
    // phase.
    for (int v = 0; v < 16; ++v) {
        const VoiceSetting& s = settings[v];
        set_voice(v, 0x2000 + 0x800 * static_cast<uint32_t>(v), s.pitch, s.adsr_lo, s.adsr_hi, s.volume_l,
                  s.volume_r);
    }
    write_mask(SPU_NOISE_ON_LO, (1u << 4) | (1u << 9));
    // Bits 0, 1, 4-8, 10, 13 and 15: voices 0, 1, 4, 5, 6, 7, 8, 10, 13 and 15 feed the reverb.
    write_mask(SPU_REVERB_ON_LO, 0x00A5F3);
    write_mask(0x1F801D90, 0x00FFFF);  // pitch modulation: stored, without effect
    key_on_mask(0x00FFFF);

    // Calls of 1 and 7 frames come first, then 40 calls of 735 frames.
    run.render(1);
    run.render(7);
    for (int i = 0; i < 40; ++i) run.render(735);
    // Keys off voices 0-5 while the other voices keep playing.
    key_off_mask(0x00003F);
    for (int v = 16; v < SPU_VOICE_COUNT; ++v) {
        // Voice v takes step k = v - 16. For v = 23 this gives pitch 0x2A65, ADSR low 0x8206 (the
        // sum wraps in the uint16_t cast) and right volume 0x9C00; for v = 16 the right volume is
        // 0x8000.
        set_voice(v, 0x2000 + 0x800 * static_cast<uint32_t>(v), static_cast<uint16_t>(0x0600 + 0x0533 * (v - 16)),
                  static_cast<uint16_t>(0x0A8F + 0x1111 * (v - 16)), 0x1FC8, 0x3FFF,
                  static_cast<uint16_t>(0x8000 | 0x0400 * (v - 16)));
    }
    key_on_mask(0xFF0000);
    // Sizes run through 100, 197, ..., 682 in a cycle of seven, 11245 frames in all.
    for (int i = 0; i < 30; ++i) run.render(100 + 97 * (i % 7));
    spu_write(spu_voice_reg(8, SPU_VOICE_PITCH), 0x0E00);
    spu_write(spu_voice_reg(10, SPU_VOICE_VOL_L), 0x8000 | 0x2000 | 0x22);
    spu_write(SPU_MAIN_VOL_L, 0x8000 | 0x3000 | 0x5A);  // exponential decrease, negative phase
    // Keys on voices 0 and 1 again after their key-off, with voice 8's pitch, voice 10's left
    // volume and the main left volume changed in between.
    key_on_mask(0x000003);
    for (int i = 0; i < 60; ++i) run.render(1 + static_cast<int>(rng.below(1500)));
    // Every voice is keyed off, then 20 more calls render what follows.
    key_off_mask(0xFFFFFF);
    for (int i = 0; i < 20; ++i) run.render(1000);
}

// The IRQ watch over block fetches, capture writes and reverb accesses, with
// the flag cleared and the address moved between calls.
inline void irq_watch_scene(SceneRun& run) {
    Lcg rng(0x1A0);
    // Eight voices, each with 20 blocks (320 bytes) in its own 0x400-byte slot; voice v's pitch is
    // 0x0700 + 0x0380 v, which is 0x1F80 for v = 7.
    for (int v = 0; v < 8; ++v) {
        put_random_blocks(rng, 0x3000 + 0x400 * static_cast<uint32_t>(v), 20, SPU_BLOCK_LOOP_START,
                          SPU_BLOCK_END | SPU_BLOCK_REPEAT);
        set_voice(v, 0x3000 + 0x400 * static_cast<uint32_t>(v), static_cast<uint16_t>(0x0700 + 0x0380 * v), 0x0A8F,
                  0x1FC8, 0x3FFF, 0x3FFF);
    }
    set_reverb(0xE000, HALL_REVERB, 0x3000, 0x3000);
    spu_write(SPU_MAIN_VOL_L, 0x3FFF);
    spu_write(SPU_MAIN_VOL_R, 0x2000);
    const uint16_t watch = ENABLED | SPU_CONTROL_REVERB_WRITE | SPU_CONTROL_IRQ_ENABLE;
    // Writes control without IRQ enable first so the flag drops, then sets the watch address in
    // units of 8 bytes, then writes the new control word. For example, voice 5's block 11 is at
    // 0x44B0 and is written as 0x896.
    const auto rearm = [&](uint32_t byte_address, uint16_t control) {
        spu_write(SPU_CONTROL, ENABLED);  // bit 6 clear: the flag drops
        spu_write(SPU_IRQ_ADDRESS, byte_address / 8);
        spu_write(SPU_CONTROL, control);
    };
    spu_write(SPU_TRANSFER_ADDRESS, 0x7000);
    rearm(0x3000 + 0x400 * 5 + 16 * 11, watch);  // inside voice 5's loop
    key_on_mask(0xFF);
    for (int i = 0; i < 12; ++i) run.render(300);
    rearm(0x0C00 + 0x1F0, watch);  // voice 3's capture buffer
    for (int i = 0; i < 6; ++i) run.render(257);
    // Reverb base 0xE000 puts the work area at byte 0x70000, so this watches 0x3000 bytes into it.
    rearm(0x70000 + 0x3000, watch);  // the reverb work area
    for (int i = 0; i < 20; ++i) run.render(500);
    rearm(0x70000 + 0x8000, ENABLED | SPU_CONTROL_IRQ_ENABLE);  // reads only
    for (int i = 0; i < 30; ++i) run.render(600);
    for (int round = 0; round < 10; ++round) {
        // Clears the low three bits so that the byte address survives the division by 8 unchanged.
        rearm(rng.below(0x80000) & ~7u, watch);
        run.render(1 + static_cast<int>(rng.below(3000)));
    }
}

// Voices that play what the chip itself writes: the capture buffers and the
// reverb work area.
inline void feedback_scene(SceneRun& run) {
    Lcg rng(0xFEED);
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_REVERB_WRITE);
    set_reverb(0xF000, HALL_REVERB, 0x4000, 0x4000);
    spu_write(SPU_MAIN_VOL_L, 0x3FFF);
    spu_write(SPU_MAIN_VOL_R, 0x3FFF);
    put_random_blocks(rng, 0x5000, 12, SPU_BLOCK_LOOP_START, SPU_BLOCK_END | SPU_BLOCK_REPEAT);
    set_voice(1, 0x5000, 0x1000, 0x0000, 0x1FC0, 0x3FFF, 0x3FFF);
    set_voice(3, 0x5040, 0x0D00, 0x0000, 0x1FC0, 0x3FFF, 0x2000);
    // Voice 1's capture buffer starts at 0x800, so voice 0 decodes whatever the capture stage last
    // wrote there.
    set_voice(0, 0x0800, 0x1000, 0x0000, 0x1FC0, 0x3FFF, 0x3FFF);  // voice 1's capture buffer
    // Reverb base 0xF000 puts the work area at byte 0x78000, where this voice starts.
    set_voice(2, 0x78000, 0x2400, 0x0000, 0x1FC0, 0x2000, 0x3FFF);  // the reverb work area
    set_voice(4, 0x5000, 0x0F00, 0x0000, 0x1FC0, 0x3FFF, 0x3FFF);
    spu_write(spu_voice_reg(4, SPU_VOICE_REPEAT), 0x0C00 / 8);  // loops into the capture area
    put_random_blocks(rng, 0x5000 + 0x100, 3, 0, SPU_BLOCK_END | SPU_BLOCK_REPEAT);
    write_mask(SPU_REVERB_ON_LO, 0x1F);
    key_on_mask(0x1F);
    for (int i = 0; i < 60; ++i) run.render(735);
    // With base 0 the reverb reads and writes from the start of sound RAM, across the samples and
    // the capture buffers.
    spu_write(SPU_REVERB_BASE, 0x0000);  // the whole of sound RAM becomes the work area
    for (int i = 0; i < 20; ++i) run.render(441);
}

// States that only a restored snapshot or a test can set up, and a tiny work
// area.
inline void odd_states_scene(SceneRun& run) {
    Lcg rng(0x0DD);
    // Bits 10-13 set to 15 give the noise clock's shortest period.
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_REVERB_WRITE | (15u << 10));
    set_reverb(0xFFFF, HALL_REVERB, 0x7FFF, 0x8000);
    spu_write(SPU_MAIN_VOL_L, 0x3FFF);
    spu_write(SPU_MAIN_VOL_R, 0x8000 | 0x4000 | 0x30);
    put_random_blocks(rng, 0x1000, 30, 0, SPU_BLOCK_END | SPU_BLOCK_REPEAT);
    // All eight voices share one sample; their right volume 0x8000 | 0x10 is a sweep.
    for (int v = 0; v < 8; ++v) set_voice(v, 0x1000, 0x1000, 0x0F0F, 0x1F5F, 0x3FFF, 0x8000 | 0x10);
    write_mask(SPU_NOISE_ON_LO, 1u << 7);
    key_on_mask(0xFF);
    run.render(50);
    // These edits come after 50 frames, so the voices are in the middle of their samples; the
    // calls of 3 and 2000 frames that follow start from these states.
    spu.voices[0].pitch_counter = 0xFFFFF000;  // fetches block after block
    spu.voices[1].env_counter = 0x9000;
    spu.voices[2].env_phase = 7;
    spu.voices[3].cur_addr = 0x7FFF8;
    spu.voices[3].block_pos = 28;
    spu.voices[4].env_counter = -5;
    spu.voices[5].block_pos = 40;
    spu.voices[6].env_level = 0x7FFF;
    spu.voices[6].env_phase = SPU_ENV_ATTACK;
    spu.sweep_voice_env[1].counter = 0x12345;
    spu.sweep_voice_env[2].level = -300;
    spu.rev_cur = 0x100;  // below the base
    run.render(3);
    run.render(2000);
    // Moves the reverb base while rev_cur is still wherever the previous calls left it.
    spu_write(SPU_REVERB_BASE, 0xF800);
    spu.voices[7].pitch_counter = 0x1C000;
    for (int i = 0; i < 10; ++i) run.render(777);
}

// Everything at random: registers, sample memory, key-ons and key-offs
// between calls of random sizes.
inline void random_scene(SceneRun& run, uint32_t seed) {
    Lcg rng(seed);
    // Fills 0x1000-0x3FFFF with single random blocks, then replaces each block's flags: r below 10
    // clears them, 10-11 gives 0x04, 12-13 gives 0x03, 14 gives 0x01, and any higher value gives
    // 0x07.
    for (uint32_t address = 0x1000; address < 0x40000; address += 16) {
        put_random_blocks(rng, address, 1, 0, 0);
        const uint32_t r = rng.below(16);
        spu.ram[address + 1] = static_cast<uint8_t>(r < 10 ? 0 : r < 12 ? 0x04 : r < 14 ? 0x03 : r < 15 ? 0x01 : 0x07);
    }
    uint16_t config[32];
    // Entries 10-19 draw from below(0x800); all the others take a full draw.
    for (int i = 0; i < 32; ++i) config[i] = static_cast<uint16_t>(i < 20 && i >= 10 ? rng.below(0x800) : rng.next());
    set_reverb(static_cast<uint16_t>(0x8000 + rng.below(0x7000)), config, static_cast<uint16_t>(rng.next()),
               static_cast<uint16_t>(rng.next()));
    push_cd_frames(rng, static_cast<int>(rng.below(20000)));
    spu_write(SPU_CD_VOL_L, rng.next());
    spu_write(SPU_CD_VOL_R, rng.next());
    const auto random_volume = [&]() {
        // Sets bit 15, the sweep form used by the scripted scenes, when below(3) returns 0;
        // otherwise draws a fixed volume from below(0x8000).
        return static_cast<uint16_t>(rng.below(3) == 0 ? 0x8000 | rng.next() : rng.below(0x8000));
    };
    for (int step = 0; step < 40; ++step) {
        // Keeps bits 0, 2 and 7-14 of a draw and adds the enable bit unless below(20) returns 0.
        // IRQ enable is then cleared and set again only when below(5) returns 0.
        uint16_t control = static_cast<uint16_t>((rng.next() & 0x7F85) | (rng.below(20) != 0 ? ENABLED : 0));
        control &= static_cast<uint16_t>(~SPU_CONTROL_IRQ_ENABLE);
        if (rng.below(5) == 0) control |= SPU_CONTROL_IRQ_ENABLE;
        spu_write(SPU_CONTROL, control);
        spu_write(SPU_IRQ_ADDRESS, rng.below(0x10000));
        spu_write(SPU_MAIN_VOL_L, random_volume());
        spu_write(SPU_MAIN_VOL_R, random_volume());
        for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
            // A voice is changed only on the steps where below(3) returns 0; the others keep
            // playing as they were.
            if (rng.below(3) != 0) continue;
            // Multiplying by 16 keeps both the start and the repeat address on block boundaries,
            // and both begin at 0x1000, inside the filled area.
            const uint32_t start = 0x1000 + 16 * rng.below((0x40000 - 0x1000) / 16);
            const uint16_t pitch = static_cast<uint16_t>(rng.below(4) == 0 ? rng.next() : rng.below(0x2000));
            set_voice(v, start, pitch, static_cast<uint16_t>(rng.next()), static_cast<uint16_t>(rng.next()),
                      random_volume(), random_volume());
            spu_write(spu_voice_reg(v, SPU_VOICE_REPEAT), (0x1000 + 16 * rng.below(0x3F00)) / 8);
        }
        // ANDing three draws leaves fewer noise bits set than a single draw would.
        write_mask(SPU_NOISE_ON_LO, rng.next() & rng.next() & rng.next());
        write_mask(SPU_REVERB_ON_LO, rng.next());
        // The key-off is written before the key-on, so a voice set in both masks in the same step
        // goes through the key-off first.
        key_off_mask(rng.next() & rng.next());
        key_on_mask(rng.next() & rng.next());
        run.render(1 + static_cast<int>(rng.below(2500)));
    }
}

struct Scene {
    std::string name;
    std::function<void(SceneRun&)> play;
    SceneHashes expected;
};

// Prints only the scene's name when gtest shows the parameter.
inline void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

// The scenes with the hashes that pin their results.
inline std::vector<Scene> render_scenes() {
    // Pinned results. After a change meant to alter the output, the printed actual hashes replace
    // these values; the scene functions must stay unchanged for the values to hold.
    return {
        Scene{"busy_mix", busy_mix,
              {0xb1e45c948561959b, 0xc1798e9f93d0b0af, 0x9558630867ec079e, 0x4a30024c215e2aec}},
        Scene{"irq_watch", irq_watch_scene,
              {0xac7d75fd65d39c84, 0xd3dba40f5057a23c, 0x6764312c39717c98, 0x8e4d5e743d838ee1}},
        Scene{"feedback", feedback_scene,
              {0x64ee736df9f6f547, 0x88ea28cf2fd87477, 0x2c2e5546e83d392c, 0xd21707d06bfca215}},
        Scene{"odd_states", odd_states_scene,
              {0xc86c40f371caf58d, 0x3a12631283daee2a, 0xaf733cd0819ebc11, 0x49d0a20160e97ef5}},
        Scene{"random_1", [](SceneRun& run) { random_scene(run, 1); },
              {0xf1c8fd5dfa94d24b, 0xaecf2768b2e2d53c, 0x9301c759485fb213, 0xf6659f710e474f95}},
        Scene{"random_2", [](SceneRun& run) { random_scene(run, 2); },
              {0x110f883fc7ca7768, 0x7c06788c01362aeb, 0x705de23ec079010b, 0xada39fe87444dc5a}},
        Scene{"random_3", [](SceneRun& run) { random_scene(run, 3); },
              {0x82a57afaeb075fbf, 0xe1af87eecc3bd8a4, 0x16730960334a5be8, 0x06f044db4a43ab23}},
        Scene{"random_4", [](SceneRun& run) { random_scene(run, 4); },
              {0xe631d2c1d8d2487a, 0x0502d271da274bde, 0x9c0da2ceb2f7c9e4, 0x3cf3e02a3828c7ea}}
    };
}

}  // namespace sound::test
