#include "core/input_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace sound {

namespace {

// Files are read in pieces, so a length that the file does not hold costs no
// more memory than the bytes actually read.
constexpr std::size_t READ_PIECE_BYTES = 1 << 20;

bool is_folder(std::FILE* file) {
    struct stat status {};
    return ::fstat(::fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string input_failure(const std::string& path, const std::string& reason) { return path + ": " + reason + "\n"; }

OpenedInput open_input(const std::string& path) {
    OpenedInput input;
    InputStream stream(std::fopen(path.c_str(), "rb"));
    if (!stream) {
        input.result.failure = input_failure(path, std::strerror(errno));
        return input;
    }
    input.result.opened = true;
    // A folder opens like a file and may even report a length.
    if (is_folder(stream.get())) {
        input.result.failure = input_failure(path, std::strerror(EISDIR));
        return input;
    }
    off_t length = -1;
    if (fseeko(stream.get(), 0, SEEK_END) == 0) length = ftello(stream.get());
    if (length < 0 || fseeko(stream.get(), 0, SEEK_SET) != 0) {
        input.result.failure = input_failure(path, std::strerror(errno));
        return input;
    }
    input.stream = std::move(stream);
    input.length = static_cast<uint64_t>(length);
    return input;
}

InputResult read_whole_file(const std::string& path, uint64_t memory_limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    OpenedInput input = open_input(path);
    if (!input.stream) return input.result;
    const std::string too_large = input_failure(path, TOO_LARGE_FOR_MEMORY);
    if (input.length > memory_limit || input.length > bytes.max_size()) {
        input.result.failure = too_large;
        return input.result;
    }
    const auto total = static_cast<std::size_t>(input.length);
    try {
        while (bytes.size() < total) {
            const std::size_t have = bytes.size();
            const std::size_t piece = std::min(READ_PIECE_BYTES, total - have);
            bytes.resize(have + piece);
            const std::size_t got = std::fread(bytes.data() + have, 1, piece, input.stream.get());
            if (got < piece) {
                const int error = errno;
                const bool read_error = std::ferror(input.stream.get()) != 0;
                bytes.resize(have + got);
                input.result.failure =
                    input_failure(path, read_error ? std::strerror(error) : "ended before its measured length");
                return input.result;
            }
        }
    } catch (const std::bad_alloc&) {
        input.result.failure = too_large;
    }
    return input.result;
}

uint64_t physical_memory_bytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_bytes = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_bytes <= 0) return UINT64_MAX;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_bytes);
}

}  // namespace sound
