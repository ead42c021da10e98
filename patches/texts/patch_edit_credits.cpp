#include "patches/texts/patch_edit_credits.hpp"

#include <cstdint>

#include "gamefiles/binary_file.hpp"

namespace kelmora {

namespace {

// The layout of the entry in CLOSING.EXE (file offsets; the file loads at
// 0x80020000 after its 2048-byte header).
constexpr std::uint32_t NAME_OFFSET = 2992;
constexpr std::uint32_t NAME_SPACE = 74;  // zeroed, so a zero byte ends the name
constexpr std::uint32_t TITLE_OFFSET = 3332;
constexpr std::string_view TITLE = "RANDOMIZER ";
constexpr std::uint32_t TITLE_POINTER_OFFSET = 66624;
constexpr std::uint32_t TITLE_ADDRESS = 0x80020504;
constexpr std::uint32_t NAME_POINTER_OFFSET = 66632;
constexpr std::uint32_t NAME_ADDRESS = 0x800203B0;
constexpr std::uint32_t CLEARED_ENTRIES_OFFSET = 66636;
constexpr std::uint32_t CLEARED_ENTRIES_SIZE = 40;

static_assert(CREDITS_NAME.size() < NAME_SPACE, "the credits name must leave room for its ending zero byte");

void clear_bytes(BinaryFile& file, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) file.set_byte(first + i, 0);
}

}  // namespace

void PatchEditCredits::patch_executable(PsxExeFile&, ItemTable&, World&) {
    BinaryFile credits(folder_.path(CREDITS_EXECUTABLE_FILE));
    clear_bytes(credits, NAME_OFFSET, NAME_SPACE);
    clear_bytes(credits, CLEARED_ENTRIES_OFFSET, CLEARED_ENTRIES_SIZE);
    credits.set_string(TITLE_OFFSET, TITLE.data(), static_cast<std::uint32_t>(TITLE.size()));
    credits.set_long(TITLE_POINTER_OFFSET, TITLE_ADDRESS);
    credits.set_string(NAME_OFFSET, CREDITS_NAME.data(), static_cast<std::uint32_t>(CREDITS_NAME.size()));
    credits.set_long(NAME_POINTER_OFFSET, NAME_ADDRESS);
    credits.save(credits.path);
}

}  // namespace kelmora
