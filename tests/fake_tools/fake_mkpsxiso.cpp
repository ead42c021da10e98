// Stand-in for the outside build tool, for the tests:
//     mkpsxiso PROJECT -o IMAGE -c CUE -y
// packs the files that the project file lists, found beside it, into a test
// disc image (tests/support/fake_disc_image.hpp) and writes a cue sheet
// naming the image. Ends with status 0, or 1 on wrong arguments or any
// failure.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fake_disc_image.hpp"

namespace {

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() != 6 || arguments[1] != "-o" || arguments[3] != "-c" || arguments[5] != "-y") {
        std::cerr << "usage: mkpsxiso PROJECT -o IMAGE -c CUE -y\n";
        return 1;
    }
    try {
        const std::filesystem::path project = arguments[0];
        const std::vector<std::uint8_t> project_bytes = read_bytes(project);
        const std::string project_text(project_bytes.begin(), project_bytes.end());
        const std::vector<std::string> paths = kelmora::testing::fake_disc_project_paths(project_text);
        std::vector<std::vector<std::uint8_t>> contents;
        for (const std::string& path : paths) contents.push_back(read_bytes(project.parent_path() / path));
        std::vector<kelmora::testing::FakeDiscEntry> entries;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            entries.push_back({paths[i], contents[i].data(), contents[i].size()});
        }
        kelmora::testing::write_fake_disc(arguments[2], entries);

        std::ofstream cue(arguments[4], std::ios::binary | std::ios::trunc);
        cue << "FILE \"" << std::filesystem::path(arguments[2]).filename().string() << "\" BINARY\n"
            << "  TRACK 01 MODE2/2352\n"
            << "    INDEX 01 00:00:00\n";
        if (!cue) throw std::runtime_error("cannot write " + arguments[4]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
