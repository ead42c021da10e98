#pragma once

#include <string>
#include <vector>

#include "base/interrupt_cleanup.hpp"

namespace kelmora {

// The earlier versions of files that an outside program is about to write
// anew, kept aside while it runs: each earlier file is moved to a hidden
// name beside it (through links, beside the file they lead to) and is put
// back over whatever the program left when the program fails, or when a
// signal ends the run (install_interrupt_cleanup). Where nothing stood
// before, what the program left is removed instead; a device or a pipe at
// the path is neither moved nor removed.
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

    // The file of the list that the program did not write, or nothing when
    // it wrote them all: where a regular file stood, a regular file must
    // stand again; elsewhere anything but a folder counts as written.
    const File* missing_new_file() const;
    // The new files stay; the earlier ones are removed. Gives a sentence
    // for each earlier file that could not be removed, naming where it is.
    std::vector<std::string> keep_new();
    // The earlier files go back where they were; new files where nothing
    // stood are removed. Gives a sentence for each earlier file that could
    // not be put back, naming where it is kept.
    std::vector<std::string> put_back();

private:
    enum class Before { Nothing, RegularFile, Other };
    struct Entry {
        File file;
        std::string target;  // the file the path leads to
        Before before = Before::Nothing;
        std::string aside;  // where the earlier regular file waits
        PendingOnInterrupt onInterrupt;
    };

    void move_aside(Entry& entry);

    std::vector<Entry> entries_;
    bool settled_ = false;
};

}  // namespace kelmora
