#include "core/spu_state.hpp"

namespace sound {

std::array<CdFrame, SPU_CD_RING_FRAMES> cd_ring{};
uint32_t cd_read_pos = 0;
uint32_t cd_write_pos = 0;
uint32_t cd_frame_count = 0;
uint64_t cd_push_frames = 0;
uint64_t cd_overflow_frames = 0;
uint64_t cd_underflow_frames = 0;

void spu_cd_audio_reset() {
    cd_ring.fill(CdFrame{});
    cd_read_pos = 0;
    cd_write_pos = 0;
    cd_frame_count = 0;
    cd_push_frames = 0;
    cd_overflow_frames = 0;
    cd_underflow_frames = 0;
}

void spu_cd_audio_push(const uint32_t* frames, int count) {
    if (frames == nullptr || count <= 0) return;
    uint32_t n = static_cast<uint32_t>(count);
    if (n > SPU_CD_RING_FRAMES) {
        // Only the newest ring-full of frames can be kept.
        cd_overflow_frames += n - SPU_CD_RING_FRAMES;
        frames += n - SPU_CD_RING_FRAMES;
        n = SPU_CD_RING_FRAMES;
    }
    if (cd_frame_count + n > SPU_CD_RING_FRAMES) {
        // Drop the oldest waiting frames.
        const uint32_t excess = cd_frame_count + n - SPU_CD_RING_FRAMES;
        cd_read_pos = (cd_read_pos + excess) % SPU_CD_RING_FRAMES;
        cd_frame_count -= excess;
        cd_overflow_frames += excess;
    }
    for (uint32_t i = 0; i < n; ++i) {
        cd_ring[cd_write_pos] = {static_cast<int16_t>(frames[i] & 0xFFFF), static_cast<int16_t>(frames[i] >> 16)};
        cd_write_pos = (cd_write_pos + 1) % SPU_CD_RING_FRAMES;
    }
    cd_frame_count += n;
    cd_push_frames += n;
}

}  // namespace sound
