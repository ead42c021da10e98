/*
 * Opens CLOSING.EXE in the working folder and zeroes the name space and a block of credit-table
 * entries. It then writes the title and the name, points two table entries at their load
 * addresses, and saves the file in place.
 */
#include "patches/texts/patch_edit_credits.hpp"

#include <cstdint>

#include "gamefiles/binary_file.hpp"
#include "patches/texts/credits_entry_layout.hpp"

namespace kelmora {

namespace {

namespace entry = credits_entry;

// set_string writes the name without a terminator, so the zeroed space must keep at least one byte
// after it.
static_assert(CREDITS_NAME.size() < entry::NAME_SPACE, "the credits name must leave room for its ending zero byte");

void clear_bytes(BinaryFile& file, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) file.set_byte(first + i, 0);
}

}  // namespace

void PatchEditCredits::patch_executable(PsxExeFile&, ItemTable&, World&) {
    BinaryFile credits(folder_.path(CREDITS_EXECUTABLE_FILE));
    clear_bytes(credits, entry::NAME_OFFSET, entry::NAME_SPACE);
    clear_bytes(credits, entry::CLEARED_ENTRIES_OFFSET, entry::CLEARED_ENTRIES_SIZE);
    credits.set_string(entry::TITLE_OFFSET, entry::TITLE.data(), static_cast<std::uint32_t>(entry::TITLE.size()));
    // The pointers hold load addresses, not file offsets. For the title, 0x80020000 + 3332 - 2048
    // gives 0x80020504, and the name's 2992 gives 0x800203B0 the same way.
    credits.set_long(entry::TITLE_POINTER_OFFSET, entry::TITLE_ADDRESS);
    credits.set_string(entry::NAME_OFFSET, CREDITS_NAME.data(), static_cast<std::uint32_t>(CREDITS_NAME.size()));
    credits.set_long(entry::NAME_POINTER_OFFSET, entry::NAME_ADDRESS);
    // Every edit above happens in memory, so a failure before this line leaves the file on disk as
    // it was.
    credits.save(credits.path);
}

}  // namespace kelmora
