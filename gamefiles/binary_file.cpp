#include "gamefiles/binary_file.hpp"

#include <fstream>
#include <limits>
#include <utility>

#include "base/randomizer_exception.hpp"
#include "base/replace_file.hpp"

namespace kelmora {

namespace {

const char* const kBytesPath = "./file.bin";

}  // namespace

BinaryFile::BinaryFile(std::string file_path) : path(std::move(file_path)) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RandomizerException("Could not open binary file '" + path + "'");
    const auto read_error = [this] { return RandomizerException("Could not read binary file '" + path + "'"); };
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // A folder or a special file reports no usable size; positions are 32-bit.
    if (length < 0 || length > std::streamoff{std::numeric_limits<std::uint32_t>::max()}) throw read_error();
    in.seekg(0, std::ios::beg);
    // Room to grow by a sixteenth: patches that rebuild maps grow the data
    // archive, which then stays in place instead of being copied whole. The
    // fuzz build keeps none, so that a read past the end leaves the buffer.
#ifndef KELMORA_EXACT_FILE_BUFFERS
    reserve(static_cast<std::size_t>(length + length / 16));
#endif
    resize(static_cast<std::size_t>(length));
    in.read(reinterpret_cast<char*>(data()), static_cast<std::streamsize>(length));
    if (in.gcount() != static_cast<std::streamsize>(length)) throw read_error();
}

BinaryFile::BinaryFile(ByteArray bytes) : ByteArray(std::move(bytes)), path(kBytesPath) {}

BinaryFile::BinaryFile(const void* buffer, std::uint32_t length) : path(kBytesPath) {
    add_string(buffer, length);
}

namespace {

void require_written(const FileWrite& write, const std::string& path) {
    if (!write.written()) throw RandomizerException("Could not output binary file at '" + path + "': " + write.error);
}

}  // namespace

void BinaryFile::save(const std::string& path) { require_written(replace_file(path, data(), size()), path); }

void save_files_together(const std::vector<FileToSave>& files) {
    std::vector<FileReplacement> replacements(files.size());
    for (std::size_t index = 0; index < files.size(); ++index) {
        const BinaryFile& file = files[index].file;
        require_written(replacements[index].write(files[index].path, file.data(), file.size()), files[index].path);
    }
    for (std::size_t index = 0; index < files.size(); ++index) {
        require_written(replacements[index].put_in_place(), files[index].path);
    }
}

}  // namespace kelmora
