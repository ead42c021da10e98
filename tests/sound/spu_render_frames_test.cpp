// The renderer works in spans of frames; a call of one frame is a span of one
// frame, which takes every stage in the chip's own order. Rendering each
// scene one frame per call must give the same results as its calls as
// scripted.

#include "sound/spu_render_scenes.hpp"

#include <gtest/gtest.h>

namespace sound::test {
namespace {

class SpuRenderFrameByFrame : public SpuTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(SpuRenderFrameByFrame, MatchesTheScenesAsScripted) {
    SceneRun run(true);
    GetParam().play(run);
    EXPECT_EQ(run.finish(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SpuRenderFrameByFrame, ::testing::ValuesIn(render_scenes()),
                         [](const ::testing::TestParamInfo<Scene>& info) { return info.param.name; });

}  // namespace
}  // namespace sound::test
