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

}  // namespace sound
