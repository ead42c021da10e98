#include "app/output_paths.hpp"

#include <filesystem>

namespace kelmora {

namespace {

// Where the extension of the path's file name begins: at the last full stop
// of the file name, so that ".bin" is an extension too. A path that ends in
// a folder separator, "." or ".." names a folder and has none.
std::string::size_type extension_start(const std::string& path) {
    const std::string::size_type name_start = path.find_last_of('/') + 1;  // 0 when there is no separator
    const std::string_view name = std::string_view(path).substr(name_start);
    if (name.empty() || name == "." || name == "..") return std::string::npos;
    const std::string::size_type dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string::npos : name_start + dot;
}

bool has_extension(const std::string& path, const std::string& extension) {
    const std::string::size_type start = extension_start(path);
    return start != std::string::npos && path.compare(start, std::string::npos, extension) == 0;
}

// The path itself when it has the extension, else the file of that name
// inside the folder the path names.
std::string file_or_inside_folder(const std::string& path, const std::string& extension, const std::string& name) {
    if (has_extension(path, extension)) return path;
    return (std::filesystem::path(path) / (name + extension)).string();
}

}  // namespace

void resolve_output_paths(std::string& image_path, std::string& log_path, const std::string& hash_sentence) {
    if (image_path.empty()) image_path = "./";
    if (log_path.empty()) {
        log_path = image_path;
        if (extension_start(log_path) != std::string::npos) log_path = with_extension(log_path, ".json");
    }
    image_path = file_or_inside_folder(image_path, ".bin", hash_sentence);
    log_path = file_or_inside_folder(log_path, ".json", hash_sentence);
}

std::string cue_sheet_path(const std::string& image_path) { return with_extension(image_path, ".cue"); }

std::string with_extension(const std::string& path, const std::string& extension) {
    return path.substr(0, extension_start(path)) + extension;
}

}  // namespace kelmora
