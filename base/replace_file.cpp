#include "base/replace_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace kelmora {

namespace fs = std::filesystem;

namespace {

// The largest count handed to one write; more is written in several.
constexpr std::size_t WRITE_PIECE_BYTES = std::size_t{1} << 30;
// Links followed from the given path before the path itself is taken.
constexpr int MAX_LINKS_FOLLOWED = 40;
// Temporary names tried when others are taken.
constexpr int TEMPORARY_NAME_TRIES = 100;

FileWrite failure(FileWrite::Status status, int error) { return {status, std::strerror(error)}; }

// Writes every byte; false with errno set when a write fails.
bool write_all(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, std::min(size, WRITE_PIECE_BYTES));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the bytes to the open file and closes it; a failure of either is
// NotWritten.
FileWrite write_and_close(int descriptor, const char* bytes, std::size_t size) {
    if (!write_all(descriptor, bytes, size)) {
        const int error = errno;
        ::close(descriptor);
        return failure(FileWrite::Status::NotWritten, error);
    }
    if (::close(descriptor) != 0) return failure(FileWrite::Status::NotWritten, errno);
    return {};
}

// The file that the path names once symbolic links are followed (also a
// link to a file that does not exist yet).
fs::path followed_links(const fs::path& path) {
    fs::path target = path;
    std::error_code error;
    for (int followed = 0; followed < MAX_LINKS_FOLLOWED && fs::is_symlink(target, error); ++followed) {
        const fs::path link = fs::read_symlink(target, error);
        if (error) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

// Creates a new, empty file in the target's folder under a name that no
// other file has; -1 with errno set when none can be created.
int create_temporary_beside(const fs::path& target, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    const std::string prefix = "." + target.filename().string() + "." + std::to_string(::getpid()) + "-";
    for (int tries = 0; tries < TEMPORARY_NAME_TRIES; ++tries) {
        temporary = target;
        temporary.replace_filename(prefix + std::to_string(counter++) + ".tmp");
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

}  // namespace

FileWrite replace_file(const fs::path& path, const void* bytes, std::size_t size) {
    const char* const data = static_cast<const char*>(bytes);
    const fs::path target = followed_links(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if ((exists && !S_ISREG(existing.st_mode)) || !target.has_filename()) {
        // A device or a pipe cannot be replaced; a folder fails to open.
        const int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (descriptor < 0) return failure(FileWrite::Status::NotOpened, errno);
        return write_and_close(descriptor, data, size);
    }
    // A file that may not be written is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return failure(FileWrite::Status::NotOpened, errno);
    }
    fs::path temporary;
    const int descriptor = create_temporary_beside(target, temporary);
    if (descriptor < 0) return failure(FileWrite::Status::NotOpened, errno);
    if (exists) {
        // The owner first, since changing it may clear set-id bits. Only the
        // superuser may give the new file another owner; a failure of
        // either leaves the new file as it was created.
        [[maybe_unused]] const int owner_kept = ::fchown(descriptor, existing.st_uid, existing.st_gid);
        ::fchmod(descriptor, existing.st_mode & 07777);
    }
    FileWrite result = write_and_close(descriptor, data, size);
    if (result.written() && ::rename(temporary.c_str(), target.c_str()) != 0) {
        result = failure(FileWrite::Status::NotWritten, errno);
    }
    if (!result.written()) ::unlink(temporary.c_str());
    return result;
}

FileWrite replace_file(const fs::path& path, std::string_view text) {
    return replace_file(path, text.data(), text.size());
}

}  // namespace kelmora
