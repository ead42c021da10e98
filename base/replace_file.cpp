#include "base/replace_file.hpp"

#include <fcntl.h>
#include <limits.h>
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
// The longest name of a file in a folder.
constexpr std::size_t LONGEST_NAME = NAME_MAX;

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

// Creates a new, empty file in the target's folder under a name that no
// other file has, with its removal pending from before it exists (no
// signal comes between the two); -1 with errno set when none can be
// created.
int create_temporary_beside(const fs::path& target, fs::path& temporary, PendingOnInterrupt& removal) {
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < TEMPORARY_NAME_TRIES; ++tries) {
        temporary = hidden_name_beside(target, "-" + std::to_string(counter++) + ".tmp");
        const InterruptsHeld held;
        removal = PendingOnInterrupt::removal(temporary);
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) return descriptor;
        const int error = errno;
        removal.cancel();
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Whether the file exists and may not be written by this process; errno is
// set then.
bool may_not_write(const fs::path& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0; }

}  // namespace

fs::path hidden_name_beside(const fs::path& target, std::string_view ending) {
    const std::string suffix = "." + std::to_string(::getpid()) + std::string(ending);
    std::string name = "." + target.filename().string();
    if (name.size() + suffix.size() > LONGEST_NAME) name.resize(LONGEST_NAME - suffix.size());
    fs::path hidden = target;
    hidden.replace_filename(name + suffix);
    return hidden;
}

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

FileReplacement::~FileReplacement() { remove_temporary(); }

void FileReplacement::remove_temporary() {
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    removal_.cancel();
}

FileWrite FileReplacement::write(const fs::path& path, const void* bytes, std::size_t size) {
    remove_temporary();
    const char* const data = static_cast<const char*>(bytes);
    target_ = followed_links(path);
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if ((exists && !S_ISREG(existing.st_mode)) || !target_.has_filename()) {
        // A device or a pipe cannot be replaced; a folder fails to open.
        const int descriptor = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (descriptor < 0) return failure(FileWrite::Status::NotOpened, errno);
        return write_and_close(descriptor, data, size);
    }
    // A file that may not be written is not replaced either.
    if (exists && may_not_write(target_)) return failure(FileWrite::Status::NotOpened, errno);
    fs::path temporary;
    const int descriptor = create_temporary_beside(target_, temporary, removal_);
    if (descriptor < 0) return failure(FileWrite::Status::NotOpened, errno);
    temporary_ = temporary;
    if (exists) {
        // The owner first, since changing it may clear set-id bits. Only the
        // superuser may give the new file another owner; a failure of
        // either leaves the new file as it was created.
        [[maybe_unused]] const int owner_kept = ::fchown(descriptor, existing.st_uid, existing.st_gid);
        ::fchmod(descriptor, existing.st_mode & 07777);
    }
    const FileWrite result = write_and_close(descriptor, data, size);
    if (!result.written()) remove_temporary();
    return result;
}

FileWrite FileReplacement::put_in_place() {
    if (temporary_.empty()) return {};
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        remove_temporary();
        return failure(FileWrite::Status::NotWritten, error);
    }
    temporary_.clear();
    removal_.cancel();
    return {};
}

FileWrite replace_file(const fs::path& path, const void* bytes, std::size_t size) {
    FileReplacement replacement;
    const FileWrite written = replacement.write(path, bytes, size);
    if (!written.written()) return written;
    return replacement.put_in_place();
}

FileWrite replace_file(const fs::path& path, std::string_view text) {
    return replace_file(path, text.data(), text.size());
}

std::string WriteObstacle::reason() const { return std::strerror(error); }

std::optional<WriteObstacle> replace_file_obstacle(const fs::path& path) {
    const fs::path target = followed_links(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const auto obstacle = [&](WriteObstacle::Place place, int error) {
        return std::optional<WriteObstacle>(WriteObstacle{place, folder, error});
    };
    if (!target.has_filename()) return obstacle(WriteObstacle::Place::File, EISDIR);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    const int missing_error = exists ? 0 : errno;
    if (exists && S_ISDIR(existing.st_mode)) return obstacle(WriteObstacle::Place::File, EISDIR);
    if (exists && may_not_write(target)) return obstacle(WriteObstacle::Place::File, errno);
    // A device or a pipe is written in place, whatever its folder allows.
    if (exists && !S_ISREG(existing.st_mode)) return std::nullopt;
    if (std::optional<WriteObstacle> blocked = new_file_obstacle(folder)) return blocked;
    if (!exists && missing_error != ENOENT) return obstacle(WriteObstacle::Place::File, missing_error);
    return std::nullopt;
}

std::optional<WriteObstacle> new_file_obstacle(const fs::path& folder) {
    const auto obstacle = [&](int error) {
        return std::optional<WriteObstacle>(WriteObstacle{WriteObstacle::Place::Folder, folder, error});
    };
    struct stat folder_status {};
    if (::stat(folder.c_str(), &folder_status) != 0) return obstacle(errno);
    if (!S_ISDIR(folder_status.st_mode)) return obstacle(ENOTDIR);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return obstacle(errno);
    return std::nullopt;
}

}  // namespace kelmora
