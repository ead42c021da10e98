/*
 * Sets up and drives the game-file runs of the tests. The constructor points the environment at a
 * scratch working folder and the fake tools. use_recording_patches and run_only each replace
 * environment.makePatches with a factory that a later generation calls with its settings and
 * working folder. PatchedFilesRun::write_files puts the fixture files in place both as an earlier
 * extraction and as the "in/" files. generate only passes the paths of those files, so write_files
 * must run before it.
 */
#include "support/game_files_run.hpp"

#include <algorithm>
#include <filesystem>

#include "support/fixture_generation.hpp"
#include "support/recording_patch.hpp"

namespace kelmora::testing {

GameFilesRun::GameFilesRun() {
    environment.workingFolder = WorkingFolder(scratch.file("tmp_dump/"));
    environment.toolsFolder = KELMORA_FAKE_TOOLS_DIR;
}

void GameFilesRun::use_recording_patches() {
    // The factory captures this, so the run must outlive every generation that calls makePatches.
    // Each call builds a fresh pair of recording patches, and both write to the same log.
    environment.makePatches = [this](const RandomizerSettings&, const WorkingFolder& folder) {
        PatchList list = recording_list({"A", "B"}, log);
        // Patch 0 ("A") acts in the data pass. folder is captured by value, so the optional hook
        // gets the working folder that this factory call received.
        recording(list, 0).onDataFile = [this, folder](BinaryFile& archive) {
            archive.set_byte(MARKED_BYTE, MARK);
            if (moreInDataPass) moreInDataPass(folder);
        };
        recording(list, 1).onExecutable = [this, folder](PsxExeFile& exe, ItemTable&) {
            exe.add_routine({1, 2, 3, 4});
            if (moreInExecutablePass) moreInExecutablePass(folder);
        };
        return list;
    };
}

bool GameFilesRun::no_pass_ran() const {
    // Also true for an empty log. Only "destroyed ..." lines may appear, so any other line means a
    // pass ran.
    return std::all_of(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("destroyed "); });
}

std::string GameFilesRun::working_file(std::string_view name) const { return environment.workingFolder.path(name); }

void PatchedFilesRun::write_files() {
    write_fixture_working_folder(files, environment.workingFolder.root());
    std::filesystem::create_directories(scratch.file("in"));
    write_file(scratch.file("in/DATAS.BIN"), files.dataArchive);
    write_file(scratch.file("in/KELM_CD.EXE"), files.mainExecutable);
}

void PatchedFilesRun::run_only(std::set<std::string_view> names,
                               std::function<void(PatchList&)> supply) {
    // names and supply are moved into the factory and live as long as it does. The string_views in
    // names must point at storage that lasts as long, such as literals.
    environment.makePatches = [names = std::move(names), supply = std::move(supply)](
                                  const RandomizerSettings& settings, const WorkingFolder& folder) {
        PatchList list;
        // Keeps the order of build_patch_list. A name that is not in that list is simply never
        // matched.
        for (PatchListEntry& entry : build_patch_list(settings, folder)) {
            if (names.contains(entry.name)) list.push_back(std::move(entry));
        }
        // supply runs after the filtering, so it sees only the patches that were kept.
        if (supply) supply(list);
        return list;
    };
}

std::string PatchedFilesRun::generate(const std::vector<std::string>& switches) {
    // The fixed options come first and the test's switches are appended after them.
    std::vector<std::string> options{"--preset=default", "--mode=classic", "--datas=" + scratch.file("in/DATAS.BIN"),
                                     "--exe=" + scratch.file("in/KELM_CD.EXE"),
                                     "--patched-dir=" + scratch.file("patched"),
                                     "--outputlog=" + scratch.file("log.json")};
    options.insert(options.end(), switches.begin(), switches.end());
    return run_fixture_generation(options, environment, out);
}

}  // namespace kelmora::testing
