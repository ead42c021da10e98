/*
 * Keeps the CD audio input ring. A reset empties the ring and zeroes its counters; a push copies
 * packed stereo frames in after the newest, dropping and counting first any excess beyond one
 * ring-full, then the oldest waiting frames that would not fit.
 */
#include "core/spu_state.hpp"

namespace sound {

void spu_cd_audio_reset() {
    spu.cd_ring.fill(CdFrame{});
    spu.cd_read_pos = 0;
    spu.cd_write_pos = 0;
    spu.cd_frame_count = 0;
    spu.cd_push_frames = 0;
    spu.cd_overflow_frames = 0;
    spu.cd_underflow_frames = 0;
}

void spu_cd_audio_push(const uint32_t* frames, int count) {
    if (frames == nullptr || count <= 0) return;
    uint32_t n = static_cast<uint32_t>(count);
    if (n > SPU_CD_RING_FRAMES) {
        // Only the newest ring-full of frames can be kept.
        spu.cd_overflow_frames += n - SPU_CD_RING_FRAMES;
        frames += n - SPU_CD_RING_FRAMES;
        n = SPU_CD_RING_FRAMES;
    }
    if (spu.cd_frame_count + n > SPU_CD_RING_FRAMES) {
        // Drop the oldest waiting frames.
        const uint32_t excess = spu.cd_frame_count + n - SPU_CD_RING_FRAMES;
        spu.cd_read_pos = (spu.cd_read_pos + excess) % SPU_CD_RING_FRAMES;
        spu.cd_frame_count -= excess;
        spu.cd_overflow_frames += excess;
    }
    for (uint32_t i = 0; i < n; ++i) {
        // Each packed frame holds its left sample in the low 16 bits and its right sample in the
        // high 16 bits.
        spu.cd_ring[spu.cd_write_pos] = {static_cast<int16_t>(frames[i] & 0xFFFF), static_cast<int16_t>(frames[i] >> 16)};
        spu.cd_write_pos = (spu.cd_write_pos + 1) % SPU_CD_RING_FRAMES;
    }
    spu.cd_frame_count += n;
    spu.cd_push_frames += n;
}

}  // namespace sound
