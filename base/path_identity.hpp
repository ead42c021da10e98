#pragma once

#include <filesystem>
#include <vector>

namespace kelmora {

// Where a path leads, worked out before anything is written there, so that
// two paths that would reach one file can be told apart from two that
// would not.

// The walk from the current folder (or the root) along the path, one name
// at a time, as the system takes it: a symbolic link is followed where it
// stands (also one whose target does not exist yet), and ".." leaves the
// folder that the walk is in, which after a link is the folder the link
// leads to. Names that do not exist are taken as written.
struct PathWalk {
    std::filesystem::path place;              // where the path leads, absolute, without links or dots
    std::vector<std::filesystem::path> passed;  // every place the walk stood in on its way, the last one included
};
PathWalk walk_path(const std::filesystem::path& path);

// Where the path leads (walk_path).
std::filesystem::path resolved_place(const std::filesystem::path& path);

// Whether writing to either path would write one file: both name one
// existing regular file (by links, dots or hard links), or both lead to the
// same place where nothing is yet. Devices and pipes are never one file.
bool same_file(const std::filesystem::path& first, const std::filesystem::path& second);

// Whether the path leads into the folder or passes through it on its way
// there (as "tmp_dump/../log.json" passes through "tmp_dump").
bool passes_through(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace kelmora
