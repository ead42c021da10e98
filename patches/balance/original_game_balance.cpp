/*
 * Writes the build's stored image of the original balance file over the working folder's balance
 * file, as long as the image exists and is exactly ORIGINAL_BALANCE_SIZE bytes. missing_game_data
 * reports a missing or wrongly sized image as missing game data, and patch_data_file throws on the
 * same two conditions before writing anything. The data archive, item table and world it is passed
 * are left as they are.
 */
#include "patches/balance/original_game_balance.hpp"

#include <string>
#include <utility>

#include "base/randomizer_exception.hpp"
#include "patches/optional_game_data.hpp"

namespace kelmora {

PatchOriginalGameBalance::PatchOriginalGameBalance(WorkingFolder folder, std::optional<ByteArray> image)
    : folder_(std::move(folder)), image_(std::move(image)) {}

std::vector<MissingGameData> PatchOriginalGameBalance::missing_game_data() const {
    // An image of the right size needs nothing, so the list is empty.
    if (image_ && image_->size() == ORIGINAL_BALANCE_SIZE) return {};
    MissingGameData missing = missing_game_data_file("stored original game balance", ORIGINAL_BALANCE_DATA_FILE,
                                                     "turn off originalGameBalance in the preset's gameSettings");
    // A present image of the wrong size gets its actual size added to the place text, e.g. "...,
    // which is 11000 bytes long, not 11171".
    if (image_) {
        missing.where += ", which is " + std::to_string(image_->size()) + " bytes long, not " +
                         std::to_string(ORIGINAL_BALANCE_SIZE);
    }
    return {missing};
}

void PatchOriginalGameBalance::patch_data_file(BinaryFile&, ItemTable&, World&) {
    // Both checks come before the save, so a missing or wrongly sized image leaves the balance
    // file unchanged.
    if (!image_) {
        throw RandomizerException(missing_game_data_message("stored original game balance", ORIGINAL_BALANCE_DATA_FILE,
                                                            "originalGameBalance"));
    }
    if (image_->size() != ORIGINAL_BALANCE_SIZE) {
        throw RandomizerException("The stored original game balance of this build is " +
                                  std::to_string(image_->size()) + " bytes long, not " +
                                  std::to_string(ORIGINAL_BALANCE_SIZE));
    }
    // The image is wrapped in a BinaryFile only so that it can be saved whole to the balance
    // file's path.
    BinaryFile(*image_).save(folder_.path(BALANCE_FILE));
}

}  // namespace kelmora
