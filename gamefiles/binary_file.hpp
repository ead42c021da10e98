#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// A whole game file held in memory: its bytes (the ByteArray base) and the
// path it was loaded from. Edit the bytes, then save the file back.
class BinaryFile : public ByteArray {
public:
    // Loads the whole file. Throws RandomizerException "Could not open
    // binary file '<path>'" when it cannot be opened and "Could not read
    // binary file '<path>'" when it cannot be read whole (a folder, a file
    // of unknown size or one that shrank while being read).
    // The bytes are held with room to grow by a sixteenth, except in a build
    // with KELMORA_EXACT_FILE_BUFFERS (the fuzz build), which holds them in
    // a buffer of exactly their size.
    explicit BinaryFile(std::string path);
    // A file holding a copy of the given bytes, with the path "./file.bin".
    explicit BinaryFile(ByteArray bytes);
    BinaryFile(const void* buffer, std::uint32_t length);

    BinaryFile(const BinaryFile&) = default;
    BinaryFile(BinaryFile&&) = default;
    BinaryFile& operator=(const BinaryFile&) = default;
    BinaryFile& operator=(BinaryFile&&) = default;
    virtual ~BinaryFile() = default;

    // Writes every byte as the whole new content of the file at `path`
    // (replace_file: a failure leaves an existing file whole). Throws
    // RandomizerException "Could not output binary file at '<path>': "
    // followed by the system's text when the file cannot be created,
    // written or closed.
    virtual void save(const std::string& path);

    std::string path;
};

// A file and the path it is saved to.
struct FileToSave {
    const BinaryFile& file;
    std::string path;
};

// Saves the files as one: every file is written whole under a temporary
// name first, and only then do they replace their old files, so that a
// failure leaves every old file as it was. Each file's bytes are written as
// they are (an executable is finalized first by its owner). Throws the
// error of BinaryFile::save for the file that failed.
void save_files_together(const std::vector<FileToSave>& files);

}  // namespace kelmora
