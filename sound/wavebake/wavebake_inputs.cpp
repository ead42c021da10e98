/*
 * Loads wavebake's two inputs. The RAM image is read straight into the chip's RAM. The events file
 * is counted in whole 16-byte records from its measured length, checked against the memory limit,
 * and decoded in pieces of 4,096 records into the caller's vector.
 */
#include "wavebake/wavebake_inputs.hpp"

#include "core/input_file.hpp"
#include "core/spu.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace sound {

namespace {

constexpr std::size_t READ_PIECE_RECORDS = 4096;
constexpr char SHORT_EVENTS_FILE[] = "short events file";

}  // namespace

bool load_sound_ram_image(const std::string& path, std::string& failure) {
    const OpenedInput image = open_input(path);
    if (!image.stream) {
        failure = image.result.failure;
        return false;
    }
    // A short image fills only what it holds; a file may hold more than its
    // measured length, so the image is read up to its end.
    std::fread(spu_get_ram(), 1, spu_get_ram_bytes(), image.stream.get());
    if (std::ferror(image.stream.get())) {
        failure = input_failure(path, std::strerror(errno));
        return false;
    }
    return true;
}

bool read_events_file(const std::string& path, uint64_t memory_limit, std::vector<RegWriteRecord>& records,
                      std::string& failure) {
    records.clear();
    const OpenedInput input = open_input(path);
    if (!input.stream) {
        failure = input.result.failure;
        return false;
    }
    // A 40-byte file gives 2 records; its last 8 bytes are never read.
    const uint64_t count = input.length / REG_WRITE_RECORD_BYTES;
    const std::string too_large = input_failure(path, TOO_LARGE_FOR_MEMORY);
    // The limit is compared against the decoded records' in-memory size, not against the file's
    // length.
    if (count > memory_limit / sizeof(RegWriteRecord) || count > records.max_size()) {
        failure = too_large;
        return false;
    }
    // A failed reservation reports the same message as an over-limit file.
    try {
        records.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        failure = too_large;
        return false;
    }
    // A fixed buffer, so reading never needs more than one piece beyond the records themselves.
    uint8_t piece[READ_PIECE_RECORDS * REG_WRITE_RECORD_BYTES];
    while (records.size() < count) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(count - records.size(), READ_PIECE_RECORDS));
        // Counting whole records means a partial record at the end of a read counts as missing.
        const std::size_t got = std::fread(piece, REG_WRITE_RECORD_BYTES, wanted, input.stream.get());
        for (std::size_t i = 0; i < got; ++i) records.push_back(decode_reg_write_record(piece + i * REG_WRITE_RECORD_BYTES));
        // On a short file, the records decoded so far stay in records, but false is returned.
        if (got < wanted) {
            failure = input_failure(path, SHORT_EVENTS_FILE);
            return false;
        }
    }
    return true;
}

}  // namespace sound
