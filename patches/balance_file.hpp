#pragma once

#include <functional>
#include <string_view>

#include "gamefiles/binary_file.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

// Makes DATA/BALANCE.BIN of the working folder the file as it was
// extracted, so that the balance patches of a generation never edit the
// edits of an earlier generation or run: the first time it keeps a copy of
// the file beside it, later it copies that copy back over the file. Nothing
// happens when neither file exists (the balance patches then fail to load
// the file). The copies are made with BinaryFile and fail with its errors.
void restore_untouched_balance_file(const WorkingFolder& folder);

// Loads DATA/BALANCE.BIN of the working folder, edits it and saves it back
// to the same path; nothing is saved when the edit throws.
void edit_balance_file(const WorkingFolder& folder, const std::function<void(BinaryFile&)>& edit);

}  // namespace kelmora
