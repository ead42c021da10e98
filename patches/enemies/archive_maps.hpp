#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "gamefiles/binary_file.hpp"

namespace kelmora {

// Byte writes still to be made to an archive: position -> new byte.
using PendingWrites = std::map<std::uint32_t, std::uint8_t>;

// Copies of the maps of a data archive, as the archive would be with some
// byte writes made that are still pending; so a patch can work out what it
// will write without changing the archive first. Maps are found through the
// MapTable, with the checks of extract_map_section. The archive and the
// writes must outlive the reader and stay as they are.
class ArchiveMaps {
public:
    // The archive as it is (a reader is made from a file where one is asked for).
    ArchiveMaps(const BinaryFile& archive) : archive_(archive) {}
    ArchiveMaps(const BinaryFile& archive, const PendingWrites& writes) : archive_(archive), writes_(&writes) {}

    const BinaryFile& archive() const { return archive_; }
    // The bytes of map n.
    ByteArray map(std::uint32_t n) const;
    // Section s (0 to 5) of map n.
    ByteArray section(std::uint32_t n, std::size_t s) const;

private:
    const BinaryFile& archive_;
    const PendingWrites* writes_ = nullptr;
};

}  // namespace kelmora
