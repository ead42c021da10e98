#include "core/spu_inspect.hpp"
#include "core/spu_state.hpp"

#include <algorithm>

namespace sound {

void record_event(uint8_t kind, uint8_t voice, uint16_t pitch, uint32_t address, uint32_t adsr,
                  uint32_t volumes) {
    SpuEvent& event = spu.events[spu.event_idx & SPU_EVENT_RING_MASK];
    event.seq = spu.event_seq;
    event.frame = spu.frame_count;
    event.kind = kind;
    event.voice = voice;
    event.pitch = pitch;
    event.address = address;
    event.adsr = adsr;
    event.volumes = volumes;
    ++spu.event_idx;
    ++spu.event_seq;
}

void record_voice_event(uint8_t kind, int voice, uint32_t address) {
    const uint32_t adsr = spu_voice_reg_value(voice, SPU_VOICE_ADSR_LO) |
                          (uint32_t{spu_voice_reg_value(voice, SPU_VOICE_ADSR_HI)} << 16);
    const uint32_t volumes = spu_voice_reg_value(voice, SPU_VOICE_VOL_L) |
                             (uint32_t{spu_voice_reg_value(voice, SPU_VOICE_VOL_R)} << 16);
    record_event(kind, static_cast<uint8_t>(voice), spu_voice_reg_value(voice, SPU_VOICE_PITCH), address,
                 adsr, volumes);
}

void prefetch_event_records(uint32_t count) {
    // A record is 32 bytes: one touch per 64-byte line is enough.
    for (uint32_t i = 0; i < count; i += 2) __builtin_prefetch(&spu.events[(spu.event_idx + i) & SPU_EVENT_RING_MASK], 1);
}

void clear_event_ring() {
    // Index and count advance together from 0, so only the first records can
    // have been written since the ring was last cleared.
    const uint64_t written = std::min<uint64_t>(spu.event_seq, SPU_EVENT_RING_SIZE);
    std::fill_n(spu.events.begin(), written, SpuEvent{});
    spu.event_idx = 0;
    spu.event_seq = 0;
}

uint64_t spu_event_total() { return spu.event_seq; }

uint64_t spu_event_get(SpuEvent* out, uint32_t max) {
    if (out == nullptr) return 0;
    const uint64_t n = std::min<uint64_t>({max, spu.event_seq, SPU_EVENT_RING_SIZE});
    // The index and the count advance together, so the n most recent
    // records end just before the index.
    const uint32_t first = spu.event_idx - static_cast<uint32_t>(n);
    for (uint64_t k = 0; k < n; ++k) out[k] = spu.events[(first + static_cast<uint32_t>(k)) & SPU_EVENT_RING_MASK];
    return n;
}

void spu_event_reset() { clear_event_ring(); }

}  // namespace sound
