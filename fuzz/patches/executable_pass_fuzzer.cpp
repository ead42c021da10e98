// The main executable (KELM_CD.EXE) as the executable pass of the whole
// patch list reads and edits it: the input is the executable, held in a
// buffer of its size, and every row of a patch list with most options on
// runs its executable pass over it (patches/whole_passes.hpp), each going
// on past the clear errors of the one before; the code area is then merged
// in, as before the file is saved. The seed is the executable of the
// synthetic game files (fixture_seeds).
//
// Oracle: a merge that succeeds leaves the header's text size equal to the
// size of what follows the header.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/whole_passes.hpp"
#include "support/clear_errors.hpp"
#include "support/exact_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using kelmora::PsxExeFile;
    std::optional<PsxExeFile> loaded;
    const auto load = [&] { loaded.emplace(fuzz::exact_file(data, size)); };
    if (!fuzz::result_or_clear_error(load)) return 0;
    PsxExeFile& executable = *loaded;
    fuzz::run_executable_pass(executable);
    if (!fuzz::result_or_clear_error([&] { executable.finalize(); })) return 0;
    if (executable.get_long(PsxExeFile::TEXT_SIZE_OFFSET) != executable.size() - PsxExeFile::HEADER_SIZE) std::abort();
    return 0;
}
