// EZ texture blocks: the input decoded as a block, or else encoded as a
// texture; whatever decodes or is encoded must come back unchanged through
// the other direction.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gamefiles/ez_codec.hpp"
#include "support/clear_errors.hpp"

namespace {

// Larger than any texture a map can hold.
constexpr uint64_t DECODE_LIMIT = 1 << 20;
constexpr std::ptrdiff_t HEADER_BYTES = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const kelmora::ByteArray input(data, data + size);
    kelmora::ByteArray decoded;
    if (fuzz::result_or_clear_error([&] { decoded = kelmora::ez_decode(input, DECODE_LIMIT); })) {
        const kelmora::ByteArray block_header(input.begin(), input.begin() + HEADER_BYTES);
        if (kelmora::ez_decode(kelmora::ez_encode(decoded, block_header), DECODE_LIMIT) != decoded) std::abort();
        return 0;
    }
    // A block header: "EZ", then the input's first four bytes, zero-padded.
    kelmora::ByteArray header{'E', 'Z', 0, 0, 0, 0};
    std::copy_n(input.begin(), std::min<std::size_t>(size, HEADER_BYTES - 2), header.begin() + 2);
    if (kelmora::ez_decode(kelmora::ez_encode(input, header), DECODE_LIMIT) != input) std::abort();
    return 0;
}
