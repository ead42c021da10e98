/*
 * Writes constant byte runs into a file, either each edit at its own offset or one run at many
 * offsets.
 */
#include "patches/byte_edits.hpp"

namespace kelmora {

void write_byte_edits(ByteArray& file, std::span<const ByteEdit> edits) {
    for (const ByteEdit& edit : edits) file.set_bytes(edit.offset, edit.bytes.to_bytes());
}

void write_at_each(ByteArray& file, std::span<const std::uint32_t> offsets, const ByteArray& bytes) {
    for (std::uint32_t offset : offsets) file.set_bytes(offset, bytes);
}

}  // namespace kelmora
