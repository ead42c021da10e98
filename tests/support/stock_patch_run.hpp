#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gamefiles/psx_exe_file.hpp"
#include "patches/game_patch.hpp"
#include "support/game_file_fixture.hpp"
#include "support/tiny_world.hpp"

namespace kelmora::testing {

// Runs one pass of a patch on a copy of a synthetic game file of the stock
// fixture, with a tiny world; the item table is the caller's when given.
inline BinaryFile stock_archive_patched_by(GamePatch& patch, ItemTable* items = nullptr) {
    TinyWorld tiny;
    BinaryFile archive(stock_fixture_game_files().dataArchive);
    patch.patch_data_file(archive, items ? *items : tiny.items, tiny.world);
    return archive;
}

// Puts back the bytes of a copy of a file where they differ from the
// original (of the same size); quicker than a new copy of a large file.
inline void restore_bytes(ByteArray& copy, const ByteArray& original) {
    constexpr std::size_t BLOCK = 4096;
    for (std::size_t start = 0; start < original.size(); start += BLOCK) {
        const std::size_t length = std::min(BLOCK, original.size() - start);
        if (std::memcmp(copy.data() + start, original.data() + start, length) != 0) {
            std::memcpy(copy.data() + start, original.data() + start, length);
        }
    }
}

inline PsxExeFile stock_executable_patched_by(GamePatch& patch) {
    TinyWorld tiny;
    PsxExeFile executable{BinaryFile(stock_fixture_game_files().mainExecutable)};
    patch.patch_executable(executable, tiny.items, tiny.world);
    return executable;
}

}  // namespace kelmora::testing
