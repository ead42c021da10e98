/*
 * Alternates the writes that are due with rendering up to the next record's position, or up to
 * total, at most 1,024 frames per render call.
 */
#include "wavebake/register_replay.hpp"

#include <algorithm>

namespace sound {

bool replay_register_writes(const std::vector<RegWriteRecord>& records, uint64_t total, ReplayTarget& target) {
    std::size_t next = 0;
    for (uint64_t position = 0; position < total;) {
        for (; next < records.size() && records[next].position <= position; ++next)
            target.write_register(records[next].address, records[next].value & 0xFFFF);
        // With one record at 1500 and a total of 3000, the chunks are 1024 and 476, then the
        // write, then 1024 and 476.
        const uint64_t limit = next < records.size() ? std::min(records[next].position, total) : total;
        const auto frames = static_cast<uint32_t>(std::min<uint64_t>(limit - position, REPLAY_CHUNK_FRAMES));
        if (!target.render(frames)) return false;
        position += frames;
    }
    return true;
}

}  // namespace sound
