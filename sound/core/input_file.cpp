#include "core/input_file.hpp"

#include <fcntl.h>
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

// Why a file that is not a regular file cannot be read whole, or null for a
// regular file: the system's text for a folder and for a pipe (which cannot
// be measured), "not a regular file" for a device. (A socket cannot even be
// opened.)
const char* not_a_regular_file(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return nullptr;
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(status.st_mode)) return std::strerror(ESPIPE);
    return NOT_A_REGULAR_FILE;
}

}  // namespace

std::string input_failure(const std::string& path, const std::string& reason) { return path + ": " + reason + "\n"; }

OpenedInput open_input(const std::string& path) {
    OpenedInput input;
    // Without O_NONBLOCK a pipe that no program writes keeps the open waiting
    // for ever; the flag changes nothing for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        input.result.failure = input_failure(path, std::strerror(errno));
        return input;
    }
    input.result.opened = true;
    InputStream stream(::fdopen(fd, "rb"));
    if (!stream) {
        input.result.failure = input_failure(path, std::strerror(errno));
        ::close(fd);
        return input;
    }
    struct stat status {};
    const char* refused = ::fstat(fd, &status) != 0 ? std::strerror(errno) : not_a_regular_file(status);
    if (refused) {
        input.result.failure = input_failure(path, refused);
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
