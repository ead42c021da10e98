// The global strings file: its strings read, then written into a file of
// their own, which must read back to the same strings; the size word of the
// written file is asked for as the patch does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/global_strings.hpp"
#include "patches/texts/patch_edit_global_strings.hpp"
#include "support/clear_errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const kelmora::BinaryFile file(data, static_cast<uint32_t>(size));
    std::vector<std::string> strings;
    if (!fuzz::result_or_clear_error([&] { strings = kelmora::read_global_strings(file); })) return 0;
    kelmora::BinaryFile written(kelmora::ByteArray{});
    if (!fuzz::result_or_clear_error([&] { kelmora::write_global_strings(written, strings); })) return 0;
    if (kelmora::read_global_strings(written) != strings) std::abort();
    fuzz::result_or_clear_error([&] { kelmora::global_strings_size_word(static_cast<uint32_t>(written.size())); });
    return 0;
}
