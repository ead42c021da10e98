#include "patches/whole_passes.hpp"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "patches/balance_file.hpp"
#include "patches/patch_list.hpp"
#include "patches/working_folder.hpp"
#include "support/clear_errors.hpp"
#include "support/fixture_game_data.hpp"
#include "support/fixture_generation.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/scratch_folder.hpp"  // the tests' ScratchFolder

namespace fuzz {

namespace {

using kelmora::PatchListEntry;

// The switches of the generation, over the fixture preset.
const std::vector<std::string> SWITCHES{"--mode=nightmare",   "--dream-cutscenes=Y",       "--olen-dream=N",
                                        "--enemies=shuffle",  "--random-stats=both",       "--stat-types=hp,atk,spd",
                                        "--stat-colors=random", "--armor-strength=half",   "--lake-shrine=Y",
                                        "--fast-loads=Y",     "--instant-text=Y"};

struct Passes {
    kelmora::testing::FixtureRun generation{SWITCHES};
    kelmora::testing::ScratchFolder scratch;
    kelmora::WorkingFolder folder{scratch.file("tmp_dump/")};
    kelmora::PatchList list;

    Passes() {
        // The preparation of the fixture world and its placement never fail
        // with these switches; a failure is a fault of the target.
        if (!generation.failure.empty()) std::abort();
        generation.reader.settings.balanceOverrides = nlohmann::ordered_json::parse(R"([{"entry": 47, "maxHp": 5}])");
        generation.randomize();

        std::filesystem::copy(KELMORA_FUZZ_STOCK_FILES, folder.root(), std::filesystem::copy_options::recursive);
        list = kelmora::build_patch_list(generation.reader.settings, folder);
        const kelmora::BinaryFile main_executable(folder.path(kelmora::MAIN_EXECUTABLE_FILE));
        kelmora::testing::supply_fixture_game_data(list, folder, main_executable);

        for (const PatchListEntry& entry : list) entry.patch->prepare(generation.reader.items);
        // The small archive of empty maps: the rows that edit the working
        // folder's files in this pass do so; the others mostly fail at once.
        kelmora::BinaryFile archive = kelmora::testing::make_archive({});
        data_pass(archive);
    }

    void data_pass(kelmora::BinaryFile& data_archive) {
        kelmora::restore_untouched_balance_file(folder);
        for (const PatchListEntry& entry : list) {
            result_or_clear_error(
                [&] { entry.patch->patch_data_file(data_archive, generation.reader.items, generation.reader.world); });
        }
    }

    void executable_pass(kelmora::PsxExeFile& executable) {
        for (const PatchListEntry& entry : list) {
            result_or_clear_error(
                [&] { entry.patch->patch_executable(executable, generation.reader.items, generation.reader.world); });
        }
    }
};

Passes& passes() {
    static Passes made;
    return made;
}

}  // namespace

void run_data_pass(kelmora::BinaryFile& data_archive) { passes().data_pass(data_archive); }

void run_executable_pass(kelmora::PsxExeFile& executable) { passes().executable_pass(executable); }

}  // namespace fuzz
