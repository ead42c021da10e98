#pragma once

// The replay of timed register writes: records are applied strictly in file
// order, each exactly at the frame its position names, and frames are
// rendered in between in chunks of at most 1,024. A record waits for every
// record before it, even when its own position has passed; records at or
// beyond the total are never applied.

#include "core/reg_write_record.hpp"

#include <cstdint>
#include <vector>

namespace sound {

inline constexpr uint32_t REPLAY_CHUNK_FRAMES = 1024;

// Where the replay goes: the sound chip and the audio output.
class ReplayTarget {
public:
    virtual ~ReplayTarget() = default;
    // One register write of the low 16 bits of value.
    virtual void write_register(uint32_t address, uint32_t value) = 0;
    // Renders and keeps frames (1 to REPLAY_CHUNK_FRAMES); false stops the
    // replay.
    virtual bool render(uint32_t frames) = 0;
};

// Replays the records over total frames; false when the target stopped it.
bool replay_register_writes(const std::vector<RegWriteRecord>& records, uint64_t total, ReplayTarget& target);

}  // namespace sound
