#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gamefiles/byte_array.hpp"
#include "patches/game_patch.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

// The size of the game's original balance file.
inline constexpr uint32_t ORIGINAL_BALANCE_SIZE = 11171;

// Replaces DATA/BALANCE.BIN with the stored image of the game's original
// balance file, whatever the file held. The image is game data that a
// build may lack (stored_original_balance); without it the patch stops
// with an error saying so.
class PatchOriginalGameBalance : public GamePatch {
public:
    PatchOriginalGameBalance(WorkingFolder folder, std::optional<ByteArray> image);

    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
    // The stored image, when the build lacks it or holds one of another
    // size than the balance file's.
    std::vector<MissingGameData> missing_game_data() const override;

private:
    WorkingFolder folder_;
    std::optional<ByteArray> image_;
};

}  // namespace kelmora
