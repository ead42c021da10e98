#pragma once

#include <cstdint>
#include <string>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// A whole game file held in memory: its bytes (the ByteArray base) and the
// path it was loaded from. Edit the bytes, then save the file back.
class BinaryFile : public ByteArray {
public:
    // Loads the whole file. Throws RandomizerException "Could not open
    // binary file '<path>'" when it cannot be opened and "Could not read
    // binary file '<path>'" when it cannot be read whole (a folder, a file
    // of unknown size or one that shrank while being read).
    // The bytes are held with room to grow by a sixteenth.
    explicit BinaryFile(std::string path);
    // A file holding a copy of the given bytes, with the path "./file.bin".
    explicit BinaryFile(ByteArray bytes);
    BinaryFile(const void* buffer, std::uint32_t length);

    BinaryFile(const BinaryFile&) = default;
    BinaryFile(BinaryFile&&) = default;
    BinaryFile& operator=(const BinaryFile&) = default;
    BinaryFile& operator=(BinaryFile&&) = default;
    virtual ~BinaryFile() = default;

    // Writes every byte as the whole new content of the file at `path`
    // (replace_file: a failure leaves an existing file whole). Throws
    // RandomizerException "Could not output binary file at '<path>'" when
    // the file cannot be created, followed by ": " and the system's text
    // when it cannot be written or closed.
    virtual void save(const std::string& path);

    std::string path;
};

}  // namespace kelmora
