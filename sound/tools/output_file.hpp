#pragma once

// A binary output file of the console tools, created or truncated when it is
// opened. A failure to create it, to write it or to close it is kept as a
// message in the runtime's error-report form: the path, a colon and the
// system's error text.

#include <fstream>
#include <string>

namespace sound {

class OutputFile {
public:
    explicit OutputFile(std::string path);

    // Creates or truncates the file; false when it cannot be created.
    bool open();

    bool is_open() const { return stream_.is_open(); }
    std::ostream& stream() { return stream_; }

    // False once a write has failed; the failure is then kept.
    bool check();

    // Flushes and closes the file; false when a write or the close failed.
    // Closing a file that is not open succeeds.
    bool close();

    // The message of the first failure, ending in a line break.
    const std::string& failure() const { return failure_; }

private:
    void keep_failure();

    std::string path_;
    std::ofstream stream_;
    std::string failure_;
};

// A write beyond the process's file size limit ends the process with the
// signal SIGXFSZ unless it is ignored; ignored, the write fails with "File too
// large" and the file's failure is reported as any other. For the start of a
// console tool's main (never for a library, whose host owns the signals).
void ignore_file_size_signal();

}  // namespace sound
