#pragma once

#include <cstdint>
#include <utility>

#include "patches/game_patch.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

// Rewrites the global strings file DATA/ETC_USA.R of the working folder so
// that it carries the item table's names, and writes the file's new size
// into the main executable.
class PatchEditGlobalStrings : public GamePatch {
public:
    explicit PatchEditGlobalStrings(WorkingFolder folder) : folder_(std::move(folder)) {}

    // Sets strings 0 to 41 to "Randomizer" and string 512 + id to the name
    // of item id, except for the placeholder items named "Item ...", and
    // saves the file, keeping its size. A file whose size the executable
    // cannot hold fails (global_strings_size_word) before it is saved;
    // otherwise the errors of BinaryFile and of the reader and writer.
    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
    // Writes the kept size, raised to whole blocks, into the executable.
    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;

    // The size of the rewritten file in bytes; 0 before the data pass.
    std::uint32_t size() const { return size_; }

private:
    WorkingFolder folder_;
    std::uint32_t size_ = 0;
};

// The size of the global strings file as the executable holds it: raised to
// the next multiple of 2048. Above 65535 it fails with RandomizerException
// "Global strings file is too big for its size to be expressed as a word".
std::uint16_t global_strings_size_word(std::uint32_t size);

}  // namespace kelmora
