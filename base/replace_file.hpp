#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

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
// leaves an existing file whole; the temporary file is removed on failure.
// A file replaced this way keeps its permission bits. Through a symbolic
// link the file it points to is replaced. Anything else already at the path
// (a device, a pipe) is written in place.
FileWrite replace_file(const std::filesystem::path& path, const void* bytes, std::size_t size);
FileWrite replace_file(const std::filesystem::path& path, std::string_view text);

}  // namespace kelmora
