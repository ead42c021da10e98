#include "tools/distinct_outputs.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>

namespace sound {

namespace {

namespace fs = std::filesystem;

// As many symbolic links as the system follows in one path before it gives up.
constexpr int LINKS_FOLLOWED = 40;

// A file: an existing one by its device and inode, one not created yet by its
// folder's device and inode and its name.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // empty for an existing file

    bool operator==(const FileIdentity&) const = default;
};

// Where creating a file at the path would put it: a symbolic link is
// followed to its target, as opening a file to write does, until a name that
// does not exist, which is then placed in its folder.
std::optional<FileIdentity> place_of_new_file(fs::path path) {
    for (int links = 0; links <= LINKS_FOLLOWED; ++links) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            const fs::path name = path.filename();
            if (errno != ENOENT || name.empty() || name == "." || name == "..") return std::nullopt;
            const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
            struct stat folder_status {};
            if (::stat(folder.c_str(), &folder_status) != 0 || !S_ISDIR(folder_status.st_mode)) return std::nullopt;
            return FileIdentity{folder_status.st_dev, folder_status.st_ino, name.string()};
        }
        if (!S_ISLNK(status.st_mode)) return std::nullopt;
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) return std::nullopt;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

std::optional<FileIdentity> identity(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        // A device or a pipe takes what is written to it, however many
        // outputs name it; only a regular file can be written over.
        if (!S_ISREG(status.st_mode)) return std::nullopt;
        return FileIdentity{status.st_dev, status.st_ino, {}};
    }
    if (errno != ENOENT) return std::nullopt;
    return place_of_new_file(path);
}

}  // namespace

std::string output_clash(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
    std::vector<std::pair<const std::string*, std::optional<FileIdentity>>> seen;
    for (const std::string& input : inputs) seen.emplace_back(&input, identity(input));
    for (const std::string& output : outputs) {
        const std::optional<FileIdentity> file = identity(output);
        if (file) {
            for (const auto& [other, other_file] : seen)
                if (other_file == file) return output + ": the same file as " + *other + ", which it would write over\n";
        }
        seen.emplace_back(&output, file);
    }
    return {};
}

}  // namespace sound
