// The patch pass of a generation on the full-size synthetic game files
// against a plain read and write of the same files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/apply_game_patches.hpp"
#include "support/enemy_fixture_maps.hpp"
#include "support/fixture_game_data.hpp"
#include "support/fixture_generation.hpp"
#include "support/game_file_fixture.hpp"
#include "support/scratch_folder.hpp"

namespace {

using namespace kelmora;
namespace fs = std::filesystem;

// A working folder with the synthetic files and a folder for the results.
struct Folders {
    testing::ScratchFolder scratch;
    WorkingFolder working{scratch.file("tmp_dump/")};
    std::string output = scratch.file("patched/");

    Folders() {
        testing::write_fixture_working_folder(testing::stock_fixture_game_files(), working.root());
        fs::create_directories(output);
    }
};

// The files that the pass reads and writes: the data archive and the
// executable, and the others that patches edit in the working folder.
const std::vector<std::string_view> OTHER_FILES{BOOT_EXECUTABLE_FILE,   ENDING_EXECUTABLE_FILE, CREDITS_EXECUTABLE_FILE,
                                                GLOBAL_STRINGS_FILE,    BALANCE_FILE,           IMAGE_PROJECT_FILE};

void BM_PlainReadAndWrite(benchmark::State& state) {
    Folders folders;
    for (auto _ : state) {
        BinaryFile data_archive(folders.working.path(DATA_ARCHIVE_FILE));
        BinaryFile executable(folders.working.path(MAIN_EXECUTABLE_FILE));
        data_archive.save(folders.output + "DATAS.BIN");
        executable.save(folders.output + "KELM_CD.EXE");
        for (std::string_view name : OTHER_FILES) {
            BinaryFile file(folders.working.path(name));
            file.save(file.path);
        }
    }
}

// Load, every patch of the list with every option turned on, save into
// another folder (the working folder keeps the stock files).
void BM_PatchPass(benchmark::State& state) {
    Folders folders;
    testing::FixtureRun run({"--mode=nightmare", "--dream-cutscenes=Y", "--olen-dream=N", "--enemies=shuffle",
                             "--random-stats=both", "--stat-types=hp,atk,spd", "--stat-colors=random",
                             "--armor-strength=half", "--lake-shrine=Y", "--fast-loads=Y", "--instant-text=Y"});
    if (!run.failure.empty()) {
        state.SkipWithError(run.failure.c_str());
        return;
    }
    RandomizerSettings& settings = run.reader.settings;
    settings.balanceOverrides = nlohmann::ordered_json::parse(R"([{"entry": 47, "maxHp": 5}])");
    run.randomize();
    std::size_t patches = 0;
    for (auto _ : state) {
        BinaryFile data_archive(folders.working.path(DATA_ARCHIVE_FILE));
        PsxExeFile executable(folders.working.path(MAIN_EXECUTABLE_FILE));
        PatchList list = build_patch_list(settings, folders.working);
        testing::supply_fixture_game_data(list, folders.working, testing::stock_fixture_game_files().mainExecutable);
        patches = list.size();
        run_game_patches(list, data_archive, executable, run.reader.items, run.reader.world, folders.working);
        data_archive.save(folders.output + "DATAS.BIN");
        executable.save(folders.output + "KELM_CD.EXE");
    }
    state.counters["patches"] = static_cast<double>(patches);
}

BENCHMARK(BM_PlainReadAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchPass)->Unit(benchmark::kMillisecond);

}  // namespace
