// The replay of timed register writes: when each write is applied and how
// the frames between them are rendered.

#include "wavebake/register_replay.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sound {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes "w<address>" for each write and "r<frames>" for each render.
class RecordingTarget : public ReplayTarget {
public:
    void write_register(uint32_t address, uint32_t value) override {
        steps.push_back("w" + std::to_string(address) + "=" + std::to_string(value));
    }
    // Returns false once renders_left counts down to zero; from its default of -1 the count only
    // goes further below zero, so by default the replay never stops here.
    bool render(uint32_t frames) override {
        steps.push_back("r" + std::to_string(frames));
        return --renders_left != 0;
    }

    std::vector<std::string> steps;
    int renders_left = -1;
};

TEST(RegisterReplay, ZeroTotalAppliesNothing) {
    RecordingTarget target;
    EXPECT_TRUE(replay_register_writes({{0, 1, 5}}, 0, target));
    EXPECT_THAT(target.steps, IsEmpty());
}

TEST(RegisterReplay, NoRecordsRenderInWholeChunks) {
    RecordingTarget target;
    EXPECT_TRUE(replay_register_writes({}, 2500, target));
    // Renders come in chunks of at most 1024 frames: 1024 + 1024 + 452 = 2500.
    EXPECT_THAT(target.steps, ElementsAre("r1024", "r1024", "r452"));
}

TEST(RegisterReplay, RenderingStopsAtEachPendingRecord) {
    RecordingTarget target;
    EXPECT_TRUE(replay_register_writes({{0, 1, 10}, {0, 2, 20}, {1500, 3, 30}}, 3000, target));
    // Both records at frame 0 are written before any render; the 1500 frames up to the third
    // record split as 1024 + 476, and the 1500 after it split the same way.
    EXPECT_THAT(target.steps, ElementsAre("w1=10", "w2=20", "r1024", "r476", "w3=30", "r1024", "r476"));
}

TEST(RegisterReplay, LaterRecordWaitsForAnEarlierOneInTheFile) {
    RecordingTarget target;
    EXPECT_TRUE(replay_register_writes({{2000, 1, 10}, {1000, 2, 20}}, 3000, target));
    // Once the record at 2000 is written, the one at 1000 is already behind, so it is written at
    // once; the remaining 1000 frames fit in one chunk.
    EXPECT_THAT(target.steps, ElementsAre("r1024", "r976", "w1=10", "w2=20", "r1000"));
}

TEST(RegisterReplay, RecordsAtOrBeyondTheTotalAreNeverApplied) {
    RecordingTarget target;
    EXPECT_TRUE(replay_register_writes({{100, 1, 10}, {200, 2, 20}, {UINT64_MAX, 3, 30}}, 200, target));
    // The record at 200 equals the total, so the last 100 frames render without it.
    EXPECT_THAT(target.steps, ElementsAre("r100", "w1=10", "r100"));
}

TEST(RegisterReplay, OnlyTheLowHalfOfAValueIsWritten) {
    RecordingTarget target;
    EXPECT_TRUE(replay_register_writes({{0, 1, 0x12345678}}, 1, target));
    EXPECT_THAT(target.steps, ElementsAre("w1=" + std::to_string(0x5678), "r1"));
}

TEST(RegisterReplay, TargetCanStopTheReplay) {
    RecordingTarget target;
    target.renders_left = 2;
    EXPECT_FALSE(replay_register_writes({{1500, 1, 10}}, 5000, target));
    // The second render returns false, so the record at 1500 is never written and the replay
    // reports false.
    EXPECT_THAT(target.steps, ElementsAre("r1024", "r476"));
}

}  // namespace
}  // namespace sound
