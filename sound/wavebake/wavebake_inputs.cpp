#include "wavebake/wavebake_inputs.hpp"

#include "core/spu.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace sound {

namespace {

constexpr std::size_t READ_PIECE_RECORDS = 4096;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string error_report(const std::string& path) { return path + ": " + std::strerror(errno) + "\n"; }

File open_for_reading(const std::string& path, std::string& failure) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) failure = error_report(path);
    return file;
}

// The file's length in bytes, or -1 with errno set.
off_t file_length(std::FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    const off_t length = ftello(file);
    if (length < 0 || fseeko(file, 0, SEEK_SET) != 0) return -1;
    return length;
}

}  // namespace

bool load_sound_ram_image(const std::string& path, std::string& failure) {
    const File file = open_for_reading(path, failure);
    if (!file) return false;
    // A short image fills only what it holds.
    std::fread(spu_get_ram(), 1, spu_get_ram_bytes(), file.get());
    return true;
}

uint64_t physical_memory_bytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_bytes = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_bytes <= 0) return UINT64_MAX;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_bytes);
}

bool read_events_file(const std::string& path, uint64_t memory_limit, std::vector<RegWriteRecord>& records,
                      std::string& failure) {
    records.clear();
    const File file = open_for_reading(path, failure);
    if (!file) return false;
    const off_t length = file_length(file.get());
    if (length < 0) {
        failure = error_report(path);
        return false;
    }
    const uint64_t count = static_cast<uint64_t>(length) / REG_WRITE_RECORD_BYTES;
    const std::string too_large = path + ": too large to hold in memory\n";
    if (count > memory_limit / sizeof(RegWriteRecord) || count > records.max_size()) {
        failure = too_large;
        return false;
    }
    try {
        records.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        failure = too_large;
        return false;
    }
    uint8_t piece[READ_PIECE_RECORDS * REG_WRITE_RECORD_BYTES];
    while (records.size() < count) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(count - records.size(), READ_PIECE_RECORDS));
        const std::size_t got = std::fread(piece, REG_WRITE_RECORD_BYTES, wanted, file.get());
        for (std::size_t i = 0; i < got; ++i) records.push_back(decode_reg_write_record(piece + i * REG_WRITE_RECORD_BYTES));
        if (got < wanted) {
            failure = "short events file\n";
            return false;
        }
    }
    return true;
}

}  // namespace sound
