#include "app/output_paths.hpp"

#include <filesystem>

namespace kelmora {

namespace {

// The path itself when it has the extension, else the file of that name
// inside the folder the path names.
std::string file_or_inside_folder(const std::string& path, const std::string& extension, const std::string& name) {
    const std::filesystem::path given(path);
    if (given.extension() == extension) return path;
    return (given / (name + extension)).string();
}

}  // namespace

void resolve_output_paths(std::string& image_path, std::string& log_path, const std::string& hash_sentence) {
    if (image_path.empty()) image_path = "./";
    if (log_path.empty()) {
        std::filesystem::path log(image_path);
        if (log.has_extension()) log.replace_extension(".json");
        log_path = log.string();
    }
    image_path = file_or_inside_folder(image_path, ".bin", hash_sentence);
    log_path = file_or_inside_folder(log_path, ".json", hash_sentence);
}

}  // namespace kelmora
