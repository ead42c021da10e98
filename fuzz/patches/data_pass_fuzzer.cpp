// The data archive (DATA/DATAS.BIN) as the data pass of the whole patch
// list reads and edits it: the input is the archive, held in a buffer of
// its size, and every row of a patch list with most options on runs its
// data pass over it (patches/whole_passes.hpp), each going on past the
// clear errors of the one before. The seeds are archives of the synthetic
// game files' maps behind the front of their stock archive (fixture_seeds).
//
// Oracle: a map table that lies in order inside the archive, its sentinel
// the archive's size, still does so after the pass.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/whole_passes.hpp"
#include "support/exact_file.hpp"

namespace {

// Whether the map table lies in order inside the archive and ends at its
// end.
bool map_table_whole(const kelmora::BinaryFile& archive) {
    if (archive.size() < kelmora::MapTable::END) return false;
    const kelmora::MapTable table = kelmora::MapTable::read(archive);
    for (std::uint32_t map = 0; map < kelmora::MapTable::MAP_COUNT; ++map) {
        if (table.entries[map] > table.entries[map + 1]) return false;
    }
    return table.entries[kelmora::MapTable::SENTINEL] == archive.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    kelmora::BinaryFile archive = fuzz::exact_file(data, size);
    const bool whole = map_table_whole(archive);
    fuzz::run_data_pass(archive);
    if (whole && !map_table_whole(archive)) std::abort();
    return 0;
}
