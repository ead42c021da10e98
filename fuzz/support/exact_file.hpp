#pragma once

// A fuzz input as a game file held in a buffer of exactly its size, so that
// AddressSanitizer sees a read past the end of the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gamefiles/binary_file.hpp"

namespace fuzz {

inline kelmora::BinaryFile exact_file(const uint8_t* data, std::size_t size) {
    kelmora::BinaryFile file(kelmora::ByteArray(data, data + size));
    if (file.capacity() != file.size()) std::abort();
    return file;
}

}  // namespace fuzz
