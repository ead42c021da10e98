/*
 * Writes and reads a plain test disc image. It starts with a magic line; each file follows as a
 * path line, a decimal size line and its raw bytes, and an empty line closes the list.
 * read_fake_disc reverses write_fake_disc. fake_disc_project_paths likewise recovers the paths
 * that fake_disc_project writes, one per line.
 */
#include "support/fake_disc_image.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelmora::testing {

namespace {

const std::string MAGIC = "kelmora test disc";
const std::string PROJECT_LINE_START = "  <file path=\"";
const std::string PROJECT_LINE_END = "\"/>";

}  // namespace

void write_fake_disc(const std::string& image_path, const std::vector<FakeDiscEntry>& entries,
                     std::uintmax_t size_on_disc) {
    {
        // The inner block closes the stream, which flushes it before file_size measures the file
        // below.
        std::ofstream out(image_path, std::ios::binary | std::ios::trunc);
        out << MAGIC << '\n';
        for (const FakeDiscEntry& entry : entries) {
            out << entry.path << '\n' << entry.size << '\n';
            out.write(reinterpret_cast<const char*>(entry.data), static_cast<std::streamsize>(entry.size));
        }
        // This empty line ends read_fake_disc's loop, since it reads as an empty path.
        out << '\n';
        if (!out) throw std::runtime_error("cannot write the image " + image_path);
    }
    // resize_file only ever grows the file here; with the default size_on_disc of 0 the file keeps
    // its written length.
    if (std::filesystem::file_size(image_path) < size_on_disc) std::filesystem::resize_file(image_path, size_on_disc);
}

FakeDiscFiles read_fake_disc(const std::string& image_path) {
    std::ifstream in(image_path, std::ios::binary);
    // Read by its length, so that any other image is refused at once.
    std::string line(MAGIC.size() + 1, '\0');
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    if (!in || line != MAGIC + "\n") throw std::runtime_error("not a test disc: " + image_path);
    FakeDiscFiles files;
    // The loop stops at the closing empty line. A missing size line, a short byte read or reaching
    // end of file leaves the stream failed, which the check below reports.
    while (std::getline(in, line) && !line.empty()) {
        std::string size_line;
        if (!std::getline(in, size_line)) break;
        std::vector<std::uint8_t> bytes(std::stoull(size_line));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        files.emplace_back(line, std::move(bytes));
    }
    // After the closing empty line the stream is still good, so only an image cut short reaches
    // this throw.
    if (!in) throw std::runtime_error("truncated test disc: " + image_path);
    return files;
}

const std::vector<std::uint8_t>& file_on_disc(const FakeDiscFiles& disc, const std::string& path) {
    for (const auto& [name, bytes] : disc) {
        if (name == path) return bytes;
    }
    throw std::runtime_error("no " + path + " on the disc");
}

std::string fake_disc_project(const std::vector<std::string>& paths) {
    std::string text = "<disc>\n";
    for (const std::string& path : paths) text += PROJECT_LINE_START + path + PROJECT_LINE_END + "\n";
    return text + "</disc>\n";
}

std::vector<std::string> fake_disc_project_paths(const std::string& project) {
    std::vector<std::string> paths;
    std::istringstream lines(project);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind at position 0 only tests the start of the line, so "<disc>", "</disc>" and other
        // lines are skipped.
        if (line.rfind(PROJECT_LINE_START, 0) != 0) continue;
        const std::size_t start = PROJECT_LINE_START.size();
        const std::size_t end = line.find(PROJECT_LINE_END, start);
        if (end != std::string::npos) paths.push_back(line.substr(start, end - start));
    }
    return paths;
}

}  // namespace kelmora::testing
