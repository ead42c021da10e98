#pragma once

// The sound chip put back into the state of a fresh reset before each input.
// spu_init also clears the 32 MiB event ring, which would cost most of an
// input's time; the ring feeds nothing back into the chip, so after the
// first reset the state is restored from a snapshot taken just after it,
// with sound RAM cleared, and the CD-audio ring too once anything was
// pushed into it (clearing its 1.4 MB is the next largest cost).

#include "core/spu.hpp"
#include "core/spu_inspect.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace fuzz {

inline void reset_chip() {
    static const std::array<uint8_t, sizeof(sound::SpuSnapshot)> fresh = [] {
        sound::spu_init();
        std::array<uint8_t, sizeof(sound::SpuSnapshot)> snapshot{};
        sound::spu_snapshot_write(snapshot.data());
        return snapshot;
    }();
    sound::spu_snapshot_read(fresh.data(), static_cast<uint32_t>(fresh.size()));
    std::memset(sound::spu_get_ram(), 0, sound::spu_get_ram_bytes());
    sound::SpuDebugInfo info;
    sound::spu_debug_info(&info);
    if (info.cd_push_frames != 0) sound::spu_cd_audio_reset();
}

}  // namespace fuzz
