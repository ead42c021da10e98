/*
 * Ends the root with '/' so path() can append file names directly.
 */
#include "patches/working_folder.hpp"

#include <utility>

namespace kelmora {

WorkingFolder::WorkingFolder(std::string root) : root_(std::move(root)) {
    // An empty root becomes "/".
    if (root_.empty() || root_.back() != '/') root_ += '/';
}

}  // namespace kelmora
