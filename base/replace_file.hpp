#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/interrupt_cleanup.hpp"

namespace kelmora {

// How writing a file went.
struct FileWrite {
    enum class Status {
        Written,
        NotOpened,   // the file could not be created, or the existing one may not be written
        NotWritten,  // a write, the close or the final rename failed
    };
    Status status = Status::Written;
    std::string error;  // the system's text for a failure ("No space left on device"); empty when written

    bool written() const { return status == Status::Written; }
};

// Writes the bytes as the whole new content of the file at the path. A
// regular file, new or replacing one, is written under a temporary name in
// the same folder, closed and then renamed over the path, so that a failure
// leaves an existing file whole; the temporary file is removed on failure,
// and also when a signal ends the process while it is written
// (install_interrupt_cleanup). A file replaced this way keeps its
// permission bits. Through a symbolic link the file it points to is
// replaced. Anything else already at the path (a device, a pipe) is
// written in place.
FileWrite replace_file(const std::filesystem::path& path, const void* bytes, std::size_t size);
FileWrite replace_file(const std::filesystem::path& path, std::string_view text);

// replace_file in two steps, so that several files can be written before
// any of them replaces its old file: `write` writes the new content under
// the temporary name (a device or a pipe is written in place at once),
// `put_in_place` renames it over the old file. A file written but never
// put in place is removed when the object ends.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    FileWrite write(const std::filesystem::path& path, const void* bytes, std::size_t size);
    // Once `write` succeeded.
    FileWrite put_in_place();

private:
    void remove_temporary();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    PendingOnInterrupt removal_;
};

// What would keep replace_file from writing the path, found without
// writing anything: the folder that would take the new file (through
// links, the folder of the file they lead to) is missing, not a folder or
// may not be written, or the file there is a folder or may not be written.
struct WriteObstacle {
    enum class Place { Folder, File };
    Place place = Place::File;
    std::filesystem::path folder;  // the folder that would take the file
    int error = 0;                 // the system's error number

    // The system's text for the error ("Permission denied").
    std::string reason() const;
};
std::optional<WriteObstacle> replace_file_obstacle(const std::filesystem::path& path);

// What would keep a new file from being made in the folder: it is missing,
// not a folder, or may not be written.
std::optional<WriteObstacle> new_file_obstacle(const std::filesystem::path& folder);

// A name beside the target, in its folder, for a file of this process
// that the user does not see: a full stop, the target's name (cut short
// where the whole would be longer than a name may be), a full stop, the
// process number and the ending.
std::filesystem::path hidden_name_beside(const std::filesystem::path& target, std::string_view ending);

// The file that the path names once symbolic links are followed (also a
// link to a file that does not exist yet).
std::filesystem::path followed_links(const std::filesystem::path& path);

}  // namespace kelmora
