#include "support/patch_output_digests.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "base/fnv1a_64.hpp"
#include "base/text_rules.hpp"
#include "patches/apply_game_patches.hpp"
#include "patches/patch_list.hpp"
#include "support/fixture_game_data.hpp"
#include "support/fixture_generation.hpp"
#include "support/game_file_fixture.hpp"
#include "support/money_values_guard.hpp"
#include "support/scratch_folder.hpp"
#include "world/item_table.hpp"
#include "world/new_game_flag.hpp"

namespace kelmora::testing {

namespace {

constexpr std::string_view RANDOM_STATS = "--random-stats=both --stat-types=hp,atk,spd";

// The rows built in every classic generation need no switch; the others get
// the switches (or the game settings) that build them. The casino row
// writes only for one to three wins, each its own row of words.
constexpr PatchDigestCase PATCH_DIGEST_CASES[] = {
    {"PatchNewGame", "", "", ""},
    {"PatchFixMapInconsistencies", "", "", ""},
    {"PatchFixWrongMapTransitions", "", "", ""},
    {"PatchApplyItemSources", "", "", ""},
    {"PatchNeutralizeMapVariantChanges", "", "", ""},
    {"PatchNeutralizeFlags", "", "", ""},
    {"PatchChangeFlagChecks", "", "", ""},
    {"PatchAllowUsingConsumablesWhileFull", "", "", ""},
    {"PatchRemoveUselessCephas", "", "", ""},
    {"PatchRemoveCutscenes", "", "", ""},
    {"PatchSetKingSnowDeathCount", "", "", ""},
    {"PatchRemoveItemsFanfare", "", "", ""},
    {"PatchFixItemNamesInTextboxes", "", "", ""},
    {"PatchApplyHintText", "", "", ""},
    {"PatchRemoveNavaInstances", "", "", ""},
    {"PatchRemoveVideos", "", "", ""},
    {"PatchEditCredits", "", "", ""},
    {"PatchApplyShopsText", "", "", ""},
    {"PatchApplyItemsInfo", "", "", ""},
    {"PatchEditGlobalStrings", "", "", ""},
    {"PatchAdaptBlueChest", "", "", ""},
    {"PatchSetCasinoWinCount", "1-win", "", R"({"casinoWinCountForLastReward": 1})"},
    {"PatchSetCasinoWinCount", "2-wins", "", R"({"casinoWinCountForLastReward": 2})"},
    {"PatchSetCasinoWinCount", "3-wins", "", R"({"casinoWinCountForLastReward": 3})"},
    {"PatchLakeShrineEarly", "", "--lake-shrine=Y", ""},
    {"PatchSplitBootsEffects", "", "", ""},
    {"PatchProgressiveItems", "split-boots", "", ""},
    {"PatchProgressiveItems", "progressive-boots", "", R"({"splitBootsEffects": false})"},
    {"PatchOriginalGameBalance", "", "", ""},
    {"PatchBalanceOverrides", "", "", R"({"balanceOverrides": [{"entry": 47, "maxHp": 5}]})"},
    {"PatchArmorStrength", "half", "--armor-strength=half", ""},
    {"PatchArmorStrength", "quarter", "--armor-strength=quarter", ""},
    {"PatchRandomStats", "", RANDOM_STATS, ""},
    {"PatchInstantText", "", "--instant-text=Y", ""},
    {"PatchFastLoads", "", "", ""},
    {"PatchDreamCutscenes", "scenes-kept", "--mode=nightmare --dream-cutscenes=N", ""},
    {"PatchDreamCutscenes", "scenes-removed", "--mode=nightmare --dream-cutscenes=Y", ""},
    {"PatchRandomizeEnemies", "", "--enemies=shuffle", ""},
    {"PatchDreamDungeon", "without-olen", "--mode=nightmare --olen-dream=N", ""},
    {"PatchDreamDungeon", "with-olen", "--mode=nightmare --olen-dream=Y", ""},
    {"PatchRandomSpeed", "", RANDOM_STATS, ""},
    {"PatchStatColors", "changed", "--random-stats=both --stat-types=hp,atk,spd --stat-colors=changed", ""},
    {"PatchStatColors", "random", "--random-stats=both --stat-types=hp,atk,spd --stat-colors=random", ""},
};

// The files of the working folder: the stock ones, but for the data archive
// and the main executable, which the passes edit in memory and which stay
// empty there.
FixtureGameFiles working_folder_files() {
    const FixtureGameFiles& stock = stock_fixture_game_files();
    FixtureGameFiles files;
    files.bootExecutable = stock.bootExecutable;
    files.endingExecutable = stock.endingExecutable;
    files.creditsExecutable = stock.creditsExecutable;
    files.globalStrings = stock.globalStrings;
    files.balance = stock.balance;
    files.movies = stock.movies;
    return files;
}

ByteArray flag_words(const std::vector<NewGameFlag>& flags) {
    ByteArray words;
    for (const NewGameFlag& flag : flags) words.add_long(flag.value());
    return words;
}

// The main executable of the stock files as saved without patches: with the
// empty code area merged in.
const ByteArray& unpatched_executable() {
    static const ByteArray bytes = [] {
        PsxExeFile executable{BinaryFile(stock_fixture_game_files().mainExecutable)};
        executable.finalize();
        return static_cast<ByteArray>(executable);
    }();
    return bytes;
}

// The data archive of every run in the process: one buffer, which each run
// sets to the stock bytes, since a fresh copy of the large archive costs
// more than most runs.
BinaryFile& archive_buffer() {
    static BinaryFile archive{ByteArray{}};
    return archive;
}

// The full-size synthetic files: the data archive and the main executable
// in memory, the others in a working folder in a scratch folder.
struct OutputRun {
    ScratchFolder scratch;
    WorkingFolder folder{scratch.file("tmp_dump/")};
    ByteArray project;  // build.xml as written

    OutputRun() {
        write_fixture_working_folder(working_folder_files(), folder.root());
        project = read_file(folder.path(IMAGE_PROJECT_FILE));
    }

    // Runs the list and gives the digest of every output that differs from
    // the output before the run, as patch_output_digests does.
    std::vector<FileDigest> run(const PatchList& list, ItemTable& items, World& world) const {
        const FixtureGameFiles& stock = stock_fixture_game_files();
        BinaryFile& archive = archive_buffer();
        archive.assign(stock.dataArchive.begin(), stock.dataArchive.end());
        PsxExeFile executable{BinaryFile(stock.mainExecutable)};
        const std::vector<NewGameFlag> flags_before = items.newGameFlags;
        run_game_patches(list, archive, executable, items, world, folder);
        executable.finalize();

        std::vector<FileDigest> changed;
        const auto compare = [&changed](std::string_view path, const ByteArray& after, const ByteArray& before) {
            if (after != before) changed.push_back({std::string(path), fnv1a_64(after.data(), after.size())});
        };
        for (const auto& [path, bytes] : stock.by_path()) {
            if (path == DATA_ARCHIVE_FILE) {
                compare(path, archive, *bytes);
            } else if (path == MAIN_EXECUTABLE_FILE) {
                compare(path, executable, unpatched_executable());
            } else {
                compare(path, read_file(folder.path(path)), *bytes);
            }
        }
        compare(IMAGE_PROJECT_FILE, read_file(folder.path(IMAGE_PROJECT_FILE)), project);
        compare(NEW_GAME_FLAGS_OUTPUT, flag_words(items.newGameFlags), flag_words(flags_before));
        return changed;
    }
};

}  // namespace

std::span<const PatchDigestCase> patch_digest_cases() { return PATCH_DIGEST_CASES; }

std::vector<FileDigest> patch_output_digests(const PatchDigestCase& patch_case) {
    const std::string patch = patch_case.name();
    const MoneyValuesGuard money(0, 0);
    std::vector<std::string> switches{"--mode=classic"};
    if (!patch_case.switches.empty()) {
        for (std::string& word : split(patch_case.switches, " ")) switches.push_back(std::move(word));
    }
    FixtureRun generation(switches);
    if (!generation.failure.empty()) throw std::runtime_error(patch + ": " + generation.failure);
    RandomizerSettings& settings = generation.reader.settings;
    if (!patch_case.gameSettings.empty()) {
        settings.load_game_settings_json(nlohmann::ordered_json::parse(patch_case.gameSettings));
    }
    generation.randomize();

    const OutputRun run;
    PatchList list;
    for (PatchListEntry& entry : build_patch_list(settings, run.folder)) {
        if (entry.name == patch_case.patch) list.push_back(std::move(entry));
    }
    if (list.empty()) throw std::runtime_error("the settings of " + patch + " do not build its row");
    supply_fixture_game_data(list, run.folder, stock_fixture_game_files().mainExecutable, settings);
    return run.run(list, generation.reader.items, generation.reader.world);
}

std::string PatchDigestCase::name() const {
    return variant.empty() ? std::string(patch) : std::string(patch) + "/" + std::string(variant);
}

std::string patch_digest_key(const PatchDigestCase& patch_case, std::string_view file) {
    return patch_case.name() + " " + std::string(file);
}

}  // namespace kelmora::testing
