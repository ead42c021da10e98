/*
 * Wraps an ofstream so that a failure becomes one kept message: open, check and close each test
 * the stream and call keep_failure, which keeps only the first message.
 */
#include "tools/output_file.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

namespace sound {

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

void OutputFile::keep_failure() {
    if (!failure_.empty()) return;
    const int error = errno;
    failure_ = path_ + ": " + (error != 0 ? std::strerror(error) : "could not be written") + "\n";
}

bool OutputFile::open() {
    // Clearing errno first lets keep_failure tell a system error from a failure that set none.
    errno = 0;
    stream_.open(path_, std::ios::binary | std::ios::out | std::ios::trunc);
    if (stream_.is_open()) return true;
    keep_failure();
    return false;
}

bool OutputFile::check() {
    if (stream_.good()) return true;
    keep_failure();
    return false;
}

bool OutputFile::close() {
    if (!stream_.is_open()) return true;
    if (!check()) {
        stream_.close();
        return false;
    }
    // Clearing errno again makes an error the close reports its own, not one left from an earlier
    // call.
    errno = 0;
    stream_.close();
    return check();
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace sound
