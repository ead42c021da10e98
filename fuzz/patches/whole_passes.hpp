#pragma once

// The patch list of a generation with most options on (Nightmare mode with
// its cutscenes removed and Olen's dream left out, enemies shuffled, random
// stats of every type with random colours, half armour strength, the early
// lake shrine, fast loads, instant text, the original balance and a balance
// override), built once per process over the fixture world whose items a
// generation placed, with the fixture game data that the build lacks. Its
// working folder, in the scratch folder, is a copy of the stock synthetic
// files that fixture_seeds writes into the build folder
// (KELMORA_FUZZ_STOCK_FILES), without the data archive; the data archive
// and the main executable that the passes edit are the targets' inputs.
// Before the first input the first pass runs, then the data pass over a
// small archive of empty maps, so that the patches hold what their earlier
// passes leave them (the new-game flags, the size of the global strings
// file); the patches then run their pass again on every input.
//
// Unlike the patch driver, which stops at the first failure, a pass here
// runs every row and goes on past a row that ends in one of the clear
// errors of support/clear_errors.hpp, so that each row meets the input.

#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"

namespace fuzz {

// Puts back the working folder's balance file as it was extracted, as the
// driver does, then runs every row's data pass on the archive.
void run_data_pass(kelmora::BinaryFile& data_archive);

// Runs every row's executable pass on the executable.
void run_executable_pass(kelmora::PsxExeFile& executable);

}  // namespace fuzz
