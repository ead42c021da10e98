// Pins the renderer's exact results over long, busy scenes. A change to the
// renderer that is meant to keep its output must keep these hashes.

#include "sound/spu_render_scenes.hpp"

#include <gtest/gtest.h>

namespace sound::test {
namespace {

class SpuRenderRegression : public SpuTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(SpuRenderRegression, KeepsItsExactResults) {
    SceneRun run;
    GetParam().play(run);
    EXPECT_EQ(run.finish(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SpuRenderRegression, ::testing::ValuesIn(render_scenes()),
                         [](const ::testing::TestParamInfo<Scene>& info) { return info.param.name; });

}  // namespace
}  // namespace sound::test
