#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The disc image format of the stand-ins for the outside disc tools
// (tests/fake_tools): not a real disc format, just the game files one after
// another, so that the tests can hand files to the extraction stand-in in
// an input image and find the built files in the output image. Standard
// library only, so that the stand-ins can use it too.
namespace kelmora::testing {

// One file to put into an image: its path inside the disc and its bytes.
struct FakeDiscEntry {
    std::string path;
    const std::uint8_t* data;
    std::size_t size;
};

using FakeDiscFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// Writes an image holding the files, then makes it `size_on_disc` bytes
// long (a sparse end) when that is larger. Throws std::runtime_error.
void write_fake_disc(const std::string& image_path, const std::vector<FakeDiscEntry>& entries,
                     std::uintmax_t size_on_disc = 0);

// The files of an image, in order. Reads only as far as the last file.
// Throws std::runtime_error when it is not such an image.
FakeDiscFiles read_fake_disc(const std::string& image_path);

// The bytes of the file of that path among an image's files. Throws
// std::runtime_error when there is none.
const std::vector<std::uint8_t>& file_on_disc(const FakeDiscFiles& disc, const std::string& path);

// The image project file that the extraction stand-in writes: one line per
// file, which the build stand-in packs into the new image.
std::string fake_disc_project(const std::vector<std::string>& paths);

// The file paths of a project file, in order.
std::vector<std::string> fake_disc_project_paths(const std::string& project);

}  // namespace kelmora::testing
