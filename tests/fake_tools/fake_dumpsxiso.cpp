// Stand-in for the outside extraction tool, for the tests:
//     dumpsxiso IMAGE -x FOLDER -s PROJECT
// puts the files of a test disc image (tests/support/fake_disc_image.hpp)
// into FOLDER and writes the project file PROJECT listing them. Ends with
// status 0, or 2 on wrong arguments or any failure.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fake_disc_image.hpp"

namespace {

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() != 5 || arguments[1] != "-x" || arguments[3] != "-s") {
        std::cerr << "usage: dumpsxiso IMAGE -x FOLDER -s PROJECT\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = arguments[2];
        std::vector<std::string> paths;
        for (const auto& [path, bytes] : kelmora::testing::read_fake_disc(arguments[0])) {
            write_bytes(folder / path, bytes);
            paths.push_back(path);
        }
        const std::string project = kelmora::testing::fake_disc_project(paths);
        write_bytes(arguments[4], std::vector<std::uint8_t>(project.begin(), project.end()));
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    return 0;
}
