// A data archive: the texture section of one of its maps copied out, then
// that map replaced by a blob. The archive is the whole input; its first
// bytes, which lie before the map table and mean nothing to the code, pick
// the map (up to 511, so maps past the table are tried too) and the blob's
// length in 16-byte units.

#include <cstddef>
#include <cstdint>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/map_archive.hpp"
#include "support/clear_errors.hpp"
#include "support/input_bytes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::InputBytes front(data, size);
    const uint32_t map = front.u16() % 512;
    const uint32_t blob_units = front.u16();
    kelmora::BinaryFile archive(data, static_cast<uint32_t>(size));
    fuzz::result_or_clear_error([&] { kelmora::extract_map_section(archive, map); });
    fuzz::result_or_clear_error([&] {
        kelmora::ByteArray blob(16 * static_cast<std::size_t>(blob_units), 0x5A);
        kelmora::replace_map_blob(archive, map, blob);
        kelmora::extract_map_section(archive, map);
    });
    return 0;
}
