#include "core/little_endian.hpp"
#include "core/spu_adpcm.hpp"
#include "core/spu_inspect.hpp"
#include "core/spu_state.hpp"

#include <algorithm>
#include <new>
#include <type_traits>

namespace sound {

namespace {

constexpr uint32_t SNAPSHOT_BYTES = sizeof(SpuSnapshot);

// Calls field(value) for every value of the snapshot in the order of its
// layout, each value in its place in the chip state.
template <typename Field>
void snapshot_fields(Field&& field) {
    const auto sweep = [&](SweepEnvelope& env) {
        field(env.level);
        field(env.counter);
    };
    for (uint16_t& reg : spu.regs) field(reg);
    for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
        SpuVoice& voice = spu.voices[v];
        field(voice.active);
        field(voice.cur_addr);
        field(voice.repeat_addr);
        for (int16_t& sample : voice.samples) field(sample);
        for (int16_t& sample : voice.prev_tail) field(sample);
        field(voice.block_pos);
        field(voice.pitch_counter);
        field(voice.hist1);
        field(voice.hist2);
        field(voice.block_flags);
        field(voice.env_level);
        field(voice.env_counter);
        field(voice.env_phase);
        sweep(spu.sweep_voice_env[2 * v]);
        sweep(spu.sweep_voice_env[2 * v + 1]);
    }
    field(spu.transfer_addr);
    field(spu.key_on_count);
    field(spu.endx_latch);
    field(spu.kon_latch);
    field(spu.koff_latch);
    field(spu.irq_flag);
    field(spu.noise_lfsr);
    field(spu.noise_timer);
    field(spu.rev_cur);
    field(spu.rev_phase);
    field(spu.rev_in_hold_l);
    field(spu.rev_in_hold_r);
    field(spu.rev_out_l);
    field(spu.rev_out_r);
    field(spu.capture_pos);
    sweep(spu.sweep_main_env[0]);
    sweep(spu.sweep_main_env[1]);
}

// The largest reverb input of a frame: 24 voices and the CD input, each
// adding at most 32,768 in magnitude.
constexpr int32_t REVERB_INPUT_LIMIT = 25 * 32768;

constexpr uint32_t NOISE_TIMER_LIMIT = 0x1FFFF;

// Brings the restored values that spu_snapshot_write never produces into
// the range it produces them in, so that no restored state makes the chip
// read or write outside its memory or overflow its arithmetic.
void mend_restored_state() {
    for (SpuVoice& voice : spu.voices) {
        voice.block_pos = std::clamp(voice.block_pos, 0, SPU_BLOCK_SAMPLES);
        voice.env_phase = std::min(voice.env_phase, SPU_ENV_RELEASE);
    }
    spu.transfer_addr &= SPU_RAM_MASK;
    spu.noise_timer = std::clamp(spu.noise_timer, 0, static_cast<int32_t>(NOISE_TIMER_LIMIT));
    spu.rev_phase = std::min<uint8_t>(spu.rev_phase, 1);
    for (int32_t* hold : {&spu.rev_in_hold_l, &spu.rev_in_hold_r}) {
        *hold = std::clamp(*hold, -REVERB_INPUT_LIMIT, REVERB_INPUT_LIMIT);
    }
    for (int32_t* out : {&spu.rev_out_l, &spu.rev_out_r}) *out = std::clamp(*out, -32768, 32768);
    spu.capture_pos &= 0x3FE;
}

}  // namespace

uint32_t spu_snapshot_bytes() { return SNAPSHOT_BYTES; }

void spu_snapshot_write(void* buffer) {
    if (buffer == nullptr) return;
    uint8_t* at = static_cast<uint8_t*>(buffer);
    uint8_t* const end = at + SNAPSHOT_BYTES;
    snapshot_fields([&](auto& value) {
        constexpr int width = sizeof value;
        if (end - at < width) return;
        write_le(at, static_cast<uint64_t>(value), width);
        at += width;
    });
}

int spu_snapshot_read(const void* buffer, uint32_t length) {
    if (buffer == nullptr || length != SNAPSHOT_BYTES) return 0;
    const uint8_t* at = static_cast<const uint8_t*>(buffer);
    snapshot_fields([&](auto& value) {
        constexpr int width = sizeof value;
        value = static_cast<std::remove_reference_t<decltype(value)>>(read_le(at, width));
        at += width;
    });
    mend_restored_state();
    return 1;
}

void spu_snapshot_part_digests(SpuDigests* digests) {
    if (digests == nullptr) return;
    *digests = SpuDigests{};
    if (spu.digest_snapshot == nullptr) {
        spu.digest_snapshot = new (std::nothrow) uint8_t[SNAPSHOT_BYTES];
        if (spu.digest_snapshot == nullptr) return;
    }
    spu_snapshot_write(spu.digest_snapshot);
    *digests = SpuDigests{};
}

uint32_t crc32_update(uint32_t crc, const void* /*data*/, uint32_t /*length*/) { return crc; }

}  // namespace sound
