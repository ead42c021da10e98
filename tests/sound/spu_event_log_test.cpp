/*
 * Checks the key-on event log through its public calls. Key-on writes append one record per
 * started voice to a fixed ring, and spu_event_total counts every record ever made. spu_event_get
 * copies up to a requested count of the newest records into a caller buffer, oldest first, and
 * spu_event_reset empties the ring. The tests cover wrapping, partial copies and empty, null or
 * zero-count requests.
 */
#include "core/spu_inspect.hpp"

#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sound::test {
namespace {

class SpuEventLog : public SpuTest {};

// Key-ons record one event per voice started, voice by voice.
void key_on_voices(uint32_t mask) {
    // The low key-on register covers voices 0-15 and the high one the rest, so 0xFFFFFF starts
    // voices 0-23 in order, voice 0 first.
    spu_write(SPU_KEY_ON_LO, mask & 0xFFFF);
    spu_write(SPU_KEY_ON_HI, mask >> 16);
}

// The ring keeps 1,048,576 records, so after 1,048,580 events the ones with seq 0-3 are
// overwritten and the oldest kept is seq 4.
TEST_F(SpuEventLog, TheRingKeepsTheNewestRecordsOnceItWraps) {
    // 43,690 rounds of 24 key-ons, then voices 0-15 and 0-3: 1,048,580 events.
    for (int round = 0; round < 43690; ++round) key_on_voices(0xFFFFFF);
    key_on_voices(0xFFFF);
    key_on_voices(0x000F);
    // The total counts every event, not only those the ring still holds.
    EXPECT_EQ(spu_event_total(), 1048580u);

    std::vector<SpuEvent> newest(10);
    // Asking for 10 returns the newest ten, seqs 1,048,570 to 1,048,579: the last six voices of
    // the 0xFFFF round, then voices 0-3.
    ASSERT_EQ(spu_event_get(newest.data(), 10), 10u);
    const uint8_t voices[10] = {10, 11, 12, 13, 14, 15, 0, 1, 2, 3};
    for (uint32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(newest[k].seq, 1048570u + k) << k;
        EXPECT_EQ(newest[k].kind, SPU_EVENT_KEY_ON) << k;
        EXPECT_EQ(newest[k].voice, voices[k]) << k;
    }

    // The buffer holds exactly the ring's records: no more are written.
    std::vector<SpuEvent> all(1048576);
    // The count of 2,000,000 is clamped to what the ring holds, so the call returns 1,048,576 and
    // writes only that many records.
    ASSERT_EQ(spu_event_get(all.data(), 2000000), 1048576u);
    for (uint32_t k = 0; k < all.size(); ++k) {
        ASSERT_EQ(all[k].seq, 4u + k) << k;
    }
    // Seq 4 is the fifth key-on of the first round, which is voice 4.
    EXPECT_EQ(all.front().voice, 4);

    spu_event_reset();
    EXPECT_EQ(spu_event_total(), 0u);
    EXPECT_EQ(spu_event_get(all.data(), 2000000), 0u);
    // Reset zeroes every slot, not only the counters.
    EXPECT_TRUE(std::all_of(spu.events.begin(), spu.events.end(), [](const SpuEvent& e) { return e == SpuEvent{}; }));
}

TEST_F(SpuEventLog, GetCopiesTheRecordedEventsOldestFirst) {
    spu_write(spu_voice_reg(2, SPU_VOICE_START), 0x0200);
    key_on_voices((1u << 2) | (1u << 20));
    spu_write(SPU_KEY_OFF_LO, 1u << 2);

    // The 99 fill marks each slot, so anything past the returned count shows as untouched.
    std::vector<SpuEvent> out(8, SpuEvent{99, 99, 99, 99, 99, 99, 99, 99});
    ASSERT_EQ(spu_event_get(out.data(), 8), 3u);
    // The start register is in 8-byte units, so 0x0200 gives address 0x1000; the voice's other
    // registers were never written and show as zero.
    EXPECT_EQ(out[0], (SpuEvent{0, 0, SPU_EVENT_KEY_ON, 2, 0, 0x1000, 0, 0}));
    // Voice 20 comes from bit 4 of the high key-on register.
    EXPECT_EQ(out[1].voice, 20);
    EXPECT_EQ(out[2].kind, SPU_EVENT_KEY_OFF);
    EXPECT_EQ(out[3].seq, 99u);  // past the count, nothing written

    // With room for one record, the newest one (the key-off) is copied, not the oldest.
    ASSERT_EQ(spu_event_get(out.data(), 1), 1u);
    EXPECT_EQ(out[0].kind, SPU_EVENT_KEY_OFF);
}

TEST_F(SpuEventLog, NothingToGetWithoutEventsARecordOrRoom) {
    SpuEvent one{};
    EXPECT_EQ(spu_event_get(&one, 5), 0u);
    key_on_voices(1);
    // Even with an event recorded, a null buffer or a count of zero copies nothing and returns 0.
    EXPECT_EQ(spu_event_get(nullptr, 5), 0u);
    EXPECT_EQ(spu_event_get(&one, 0), 0u);
    spu_event_reset();
    EXPECT_EQ(spu_event_get(&one, 5), 0u);
    // None of the calls that returned 0 wrote into the buffer.
    EXPECT_EQ(one, SpuEvent{});
}

}  // namespace
}  // namespace sound::test
