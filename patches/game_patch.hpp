#pragma once

// How a patch reaches the game files.
//
// - The data archive DATA/DATAS.BIN and the main executable KELM_CD.EXE are
//   the arguments of patch_data_file and patch_executable. The caller loads
//   them before the passes and saves them after; a patch only edits them in
//   memory.
// - Every other game file (SLUS_987.65, END.EXE, CLOSING.EXE,
//   DATA/ETC_USA.R, DATA/BALANCE.BIN, build.xml) lies in the working folder
//   of the extracted disc. A patch that edits one takes the WorkingFolder
//   (patches/working_folder.hpp) in its constructor, which its row of the
//   patch list (patches/patch_list.cpp) hands over, and within one of its
//   passes loads the file from folder.path(BALANCE_FILE) and the like, edits
//   it and saves it back to the same path.
// - DATA/BALANCE.BIN: before the first pass the driver puts back the file as
//   it was extracted (patches/balance_file.hpp), so the balance patches of a
//   generation edit the untouched file, each saving it for the next one in
//   list order; they need nothing more than load, edit and save.

#include <vector>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/optional_game_data.hpp"

namespace kelmora {

class ItemTable;
class World;

// One change to the game. The driver runs three passes over the list of
// patches, each in list order: every prepare, then every patch_data_file,
// then every patch_executable. A patch overrides what it needs; the base
// operations do nothing. Patches are destroyed through this class.
class GamePatch {
public:
    GamePatch() = default;
    GamePatch(const GamePatch&) = delete;
    GamePatch& operator=(const GamePatch&) = delete;
    virtual ~GamePatch();

    // First pass: may add to the item table, e.g. new-game flags, which the
    // new-game routine then finds whatever its place in the list.
    virtual void prepare(ItemTable& items);
    // Second pass: edits the data archive DATA/DATAS.BIN.
    virtual void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world);
    // Third pass: edits the main executable KELM_CD.EXE.
    virtual void patch_executable(PsxExeFile& executable, ItemTable& items, World& world);

    // The game data that the passes will need and this build lacks, asked
    // before any game file is read, so that a run that cannot finish stops
    // first; the passes still check it themselves. None by default.
    virtual std::vector<MissingGameData> missing_game_data() const;
};

}  // namespace kelmora
