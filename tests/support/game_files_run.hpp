#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_files_environment.hpp"
#include "patches/patch_list.hpp"
#include "base/randomizer_settings.hpp"
#include "support/game_file_fixture.hpp"
#include "support/scratch_folder.hpp"
#include "support/tiny_world.hpp"

namespace kelmora::testing {

// The game-file roads in a scratch folder: the working folder "tmp_dump/"
// there, the stand-in disc tools, a tiny world with default settings, the
// small synthetic files, and what the road prints.
struct GameFilesRun {
    static constexpr std::uint32_t MARKED_BYTE = 100;
    static constexpr std::uint8_t MARK = 0x5A;

    ScratchFolder scratch;
    GameFilesEnvironment environment;
    TinyWorld tiny;
    RandomizerSettings settings;
    std::ostringstream out;
    FixtureGameFiles files = small_fixture_game_files();
    // What the recording patches did.
    std::vector<std::string> log;
    // More work for the two recording patches, with the working folder.
    std::function<void(const WorkingFolder&)> moreInDataPass;
    std::function<void(const WorkingFolder&)> moreInExecutablePass;

    GameFilesRun();

    // Runs two recording patches in place of the real ones: "A" sets the
    // marked byte of the data archive, "B" adds a 4-byte routine to the
    // executable (which grows by 4096 bytes when saved).
    void use_recording_patches();
    // Whether the recording patches ran no pass (they may have been made and
    // freed).
    bool no_pass_ran() const;
    // A file of the working folder.
    std::string working_file(std::string_view name) const;
};

// The patched-files road over the fixture world: the synthetic files as an
// earlier extraction in the working folder and as "in/DATAS.BIN" and
// "in/KELM_CD.EXE", patched into "patched/", with the patch list of the
// settings reduced to some patches.
struct PatchedFilesRun : GameFilesRun {
    // Writes the files (after a test changed `files`).
    void write_files();
    // Runs only the patches of these names, after `supply` has handed them
    // what they need.
    void run_only(std::set<std::string_view> names,
                  std::function<void(PatchList&)> supply = nullptr);
    // One generation with the fixture preset, classic mode and the switches;
    // the message of its error, or "".
    std::string generate(const std::vector<std::string>& switches);
};

}  // namespace kelmora::testing
