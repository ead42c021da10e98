#pragma once

#include <string>
#include <vector>

#include "base/interrupt_cleanup.hpp"

namespace kelmora {

// The earlier versions of files that an outside program is about to write
// anew, kept aside while it runs: each earlier file is moved to a hidden
// name beside it (through links, beside the file they lead to) and is put
// back over whatever the program left when the program fails, or when a
// signal ends the run (install_interrupt_cleanup). Where there was no
// earlier file, what the program left is removed instead.
class EarlierFilesAside {
public:
    struct File {
        std::string path;
        std::string what;  // as messages call it: "output image"
    };

    // Moves the earlier files aside. Throws RandomizerException naming a
    // file that cannot be moved and the reason, with every file moved
    // before it put back.
    explicit EarlierFilesAside(std::vector<File> files);
    // Puts the earlier files back unless the new ones were kept.
    ~EarlierFilesAside();
    EarlierFilesAside(const EarlierFilesAside&) = delete;
    EarlierFilesAside& operator=(const EarlierFilesAside&) = delete;

    // The file of the list that the program did not leave as a file, or
    // nothing when it left them all.
    const File* missing_new_file() const;
    // The new files stay; the earlier ones are removed.
    void keep_new();
    // The earlier files go back where they were; new files where there was
    // none are removed.
    void put_back();

private:
    struct Entry {
        File file;
        std::string target;  // the file the path leads to
        std::string aside;   // where the earlier file waits, or "" when there was none
        PendingOnInterrupt onInterrupt;
    };

    std::vector<Entry> entries_;
    bool settled_ = false;
};

}  // namespace kelmora
