#include "support/game_files_run.hpp"

#include "patches/apply_game_patches.hpp"
#include "support/recording_patch.hpp"

namespace kelmora::testing {

GameFilesRun::GameFilesRun() {
    environment.workingFolder = WorkingFolder(scratch.file("tmp_dump/"));
    environment.toolsFolder = KELMORA_FAKE_TOOLS_DIR;
}

void GameFilesRun::use_recording_patches() {
    environment.runPatches = [this](BinaryFile& data, PsxExeFile& executable, ItemTable& items, World& world,
                                    const RandomizerSettings&, const WorkingFolder& folder) {
        PatchList list = recording_list({"A", "B"}, log);
        recording(list, 0).onDataFile = [this, &folder](BinaryFile& archive) {
            archive.set_byte(MARKED_BYTE, MARK);
            if (moreInDataPass) moreInDataPass(folder);
        };
        recording(list, 1).onExecutable = [this, &folder](PsxExeFile& exe, ItemTable&) {
            exe.add_routine({1, 2, 3, 4});
            if (moreInExecutablePass) moreInExecutablePass(folder);
        };
        run_game_patches(list, data, executable, items, world, folder);
    };
}

std::string GameFilesRun::working_file(std::string_view name) const { return environment.workingFolder.path(name); }

}  // namespace kelmora::testing
