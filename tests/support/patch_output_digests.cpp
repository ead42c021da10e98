#include "support/patch_output_digests.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "base/fnv1a_64.hpp"
#include "base/text_rules.hpp"
#include "patches/apply_game_patches.hpp"
#include "support/disc_generation.hpp"
#include "support/fixture_generation.hpp"
#include "support/fixture_patch_list.hpp"
#include "support/game_file_fixture.hpp"
#include "support/money_values_guard.hpp"
#include "support/scratch_folder.hpp"
#include "world/item_table.hpp"
#include "world/new_game_flag.hpp"

namespace kelmora::testing {

namespace {

// The clock's seed of every case.
constexpr std::uint32_t FIXTURE_SEED = 12345;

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

// What turned `before` into `after`, to be digested: the position (32-bit
// little-endian) and the new value of every byte that differs within the
// shorter length, then, where the lengths differ, the new length and the
// bytes past the shorter one. Only what the run changed counts, so that a
// change of the stock files that it does not touch leaves the digest alone.
ByteArray edits(const ByteArray& before, const ByteArray& after) {
    constexpr std::size_t BLOCK = 4096;
    const std::size_t common = std::min(before.size(), after.size());
    ByteArray records;
    for (std::size_t start = 0; start < common; start += BLOCK) {
        const std::size_t end = std::min(start + BLOCK, common);
        if (std::memcmp(before.data() + start, after.data() + start, end - start) == 0) continue;
        for (std::size_t i = start; i < end; ++i) {
            if (before[i] == after[i]) continue;
            records.add_long(static_cast<std::uint32_t>(i));
            records.add_byte(after[i]);
        }
    }
    if (before.size() != after.size()) {
        records.add_long(static_cast<std::uint32_t>(after.size()));
        records.insert(records.end(), after.begin() + static_cast<std::ptrdiff_t>(common), after.end());
    }
    return records;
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
        const ByteArray code_area_before = executable.code_area;
        const std::vector<NewGameFlag> flags_before = items.newGameFlags;
        run_game_patches(list, archive, executable, items, world, folder);

        std::vector<FileDigest> changed;
        const auto compare = [&changed](std::string_view path, const ByteArray& before, const ByteArray& after,
                                        const ByteArray& more = {}) {
            if (after == before && more.empty()) return;
            ByteArray digested = edits(before, after);
            digested.add_bytes(more);
            changed.push_back({std::string(path), fnv1a_64(digested.data(), digested.size())});
        };
        for (const auto& [path, bytes] : stock.by_path()) {
            if (path == DATA_ARCHIVE_FILE) {
                compare(path, *bytes, archive);
            } else if (path == MAIN_EXECUTABLE_FILE) {
                // The executable keeps the stock layout; new code lies in its
                // code area, digested whole after the edits.
                compare(path, *bytes, executable,
                        executable.code_area == code_area_before ? ByteArray{} : executable.code_area);
            } else {
                compare(path, *bytes, read_file(folder.path(path)));
            }
        }
        compare(IMAGE_PROJECT_FILE, project, read_file(folder.path(IMAGE_PROJECT_FILE)));
        compare(NEW_GAME_FLAGS_OUTPUT, flag_words(flags_before), flag_words(items.newGameFlags));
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
    // The case's game settings go into the preset, so that the world is
    // prepared with them as in a generation.
    const ScratchFolder presets;
    std::filesystem::create_directories(presets.path() / "presets");
    std::ofstream(presets.file("presets/default.json"), std::ios::binary)
        << fixture_preset_with(patch_case.gameSettings).dump();
    FixtureRun generation(switches, FIXTURE_SEED, presets.path());
    if (!generation.failure.empty()) throw std::runtime_error(patch + ": " + generation.failure);
    const RandomizerSettings& settings = generation.reader.settings;
    generation.randomize();

    const OutputRun run;
    PatchList list;
    for (PatchListEntry& entry : patch_list_with_fixture_data(settings, run.folder)) {
        if (entry.name == patch_case.patch) list.push_back(std::move(entry));
    }
    if (list.empty()) throw std::runtime_error("the settings of " + patch + " do not build its row");
    return run.run(list, generation.reader.items, generation.reader.world);
}

std::string PatchDigestCase::name() const {
    return variant.empty() ? std::string(patch) : std::string(patch) + "/" + std::string(variant);
}

std::string patch_digest_key(const PatchDigestCase& patch_case, std::string_view file) {
    return patch_case.name() + " " + std::string(file);
}

}  // namespace kelmora::testing
