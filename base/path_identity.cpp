#include "base/path_identity.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

namespace kelmora {

namespace fs = std::filesystem;

namespace {

// Links followed on one walk before the rest of the path is taken as
// written (the system gives up at a similar count).
constexpr int MAX_LINKS_FOLLOWED = 40;

// The names of the path, last first, so that the walk takes them from the
// back; a link's target is pushed the same way in place of the link.
void push_names(const fs::path& path, std::vector<fs::path>& pending) {
    std::vector<fs::path> names;
    for (const fs::path& name : path.relative_path()) names.push_back(name);
    pending.insert(pending.end(), names.rbegin(), names.rend());
}

bool lies_inside(const fs::path& outer, const fs::path& inner) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

}  // namespace

PathWalk walk_path(const fs::path& path) {
    std::error_code error;
    PathWalk walk;
    walk.place = path.is_absolute() ? path.root_path() : fs::current_path(error);
    std::vector<fs::path> pending;
    push_names(path, pending);
    int links = 0;
    while (!pending.empty()) {
        const fs::path name = std::move(pending.back());
        pending.pop_back();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            walk.place = walk.place.parent_path();
            walk.passed.push_back(walk.place);
            continue;
        }
        const fs::path next = walk.place / name;
        if (links < MAX_LINKS_FOLLOWED && fs::is_symlink(fs::symlink_status(next, error))) {
            const fs::path target = fs::read_symlink(next, error);
            if (!error) {
                ++links;
                if (target.is_absolute()) walk.place = target.root_path();
                push_names(target, pending);
                continue;
            }
        }
        walk.place = next;
        walk.passed.push_back(walk.place);
    }
    return walk;
}

fs::path resolved_place(const fs::path& path) { return walk_path(path).place; }

bool same_file(const fs::path& first, const fs::path& second) {
    if (first.empty() || second.empty()) return false;
    struct stat first_status {};
    struct stat second_status {};
    const bool first_exists = ::stat(first.c_str(), &first_status) == 0;
    const bool second_exists = ::stat(second.c_str(), &second_status) == 0;
    if (first_exists && second_exists) {
        return S_ISREG(first_status.st_mode) && S_ISREG(second_status.st_mode) &&
               first_status.st_dev == second_status.st_dev && first_status.st_ino == second_status.st_ino;
    }
    return resolved_place(first) == resolved_place(second);
}

bool passes_through(const fs::path& path, const fs::path& folder) {
    const fs::path outer = resolved_place(folder);
    const PathWalk walk = walk_path(path);
    return std::any_of(walk.passed.begin(), walk.passed.end(),
                       [&](const fs::path& place) { return lies_inside(outer, place); });
}

}  // namespace kelmora
