#include "patches/texts/patch_edit_global_strings.hpp"

#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "gamefiles/global_strings.hpp"
#include "world/item_table.hpp"

namespace kelmora {

namespace {

// The strings that all read "Randomizer", from string 0 on.
constexpr std::uint32_t RANDOMIZER_STRINGS = 42;
// The item names the game shows: string ITEM_NAME_STRINGS + item id.
constexpr std::uint32_t ITEM_NAME_STRINGS = 512;
// The placeholder items keep the game's own string.
constexpr std::string_view PLACEHOLDER_ITEM = "Item ";
// The file takes whole blocks on the disc; the executable holds its size
// in 16 bits, at this offset.
constexpr std::uint32_t SIZE_BLOCK = 2048;
constexpr std::uint32_t SIZE_WORD_OFFSET = 53312;

}  // namespace

std::uint16_t global_strings_size_word(std::uint32_t size) {
    const std::uint64_t raised = (std::uint64_t{size} + SIZE_BLOCK - 1) / SIZE_BLOCK * SIZE_BLOCK;
    if (raised > 0xFFFF) {
        throw RandomizerException("Global strings file is too big for its size to be expressed as a word");
    }
    return static_cast<std::uint16_t>(raised);
}

void PatchEditGlobalStrings::patch_data_file(BinaryFile&, ItemTable& items, World&) {
    BinaryFile file(folder_.path(GLOBAL_STRINGS_FILE));
    std::vector<std::string> strings = read_global_strings(file);
    for (std::uint32_t i = 0; i < RANDOMIZER_STRINGS; ++i) strings[i] = "Randomizer";
    for (const Item& item : items.items) {
        if (item.name.starts_with(PLACEHOLDER_ITEM)) continue;
        strings[ITEM_NAME_STRINGS + item.id] = item.name;
    }
    file.clear();
    write_global_strings(file, strings);
    // The executable pass could not hold a larger size: stop before the file is saved.
    global_strings_size_word(static_cast<std::uint32_t>(file.size()));
    file.save(file.path);
    size_ = static_cast<std::uint32_t>(file.size());
}

void PatchEditGlobalStrings::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    executable.set_word(SIZE_WORD_OFFSET, global_strings_size_word(size_));
}

}  // namespace kelmora
