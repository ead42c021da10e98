// The room texts of one map of a data archive: read, written back unchanged
// (after which they must read the same), then written back changed. The
// archive is the whole input; its first two bytes, before the map table,
// pick the map (up to 511).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/room_text_table.hpp"
#include "support/clear_errors.hpp"
#include "support/input_bytes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::InputBytes front(data, size);
    const uint32_t map = front.u16() % 512;
    kelmora::BinaryFile archive(data, static_cast<uint32_t>(size));
    fuzz::result_or_clear_error([&] {
        kelmora::RoomTextTable table(map, archive);
        table.write_back(archive);
        if (kelmora::RoomTextTable(map, archive).texts != table.texts) std::abort();

        for (std::string& text : table.texts) text = text.empty() ? "\\N" : text.substr(1) + text + "!";
        table.texts.emplace_back("added");
        table.write_back(archive);
    });
    return 0;
}
