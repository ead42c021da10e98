#include "app/earlier_files_aside.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/randomizer_exception.hpp"
#include "base/replace_file.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace {

// Tries beyond the first name for an earlier file, when names are taken.
constexpr int ASIDE_NAME_TRIES = 100;

bool is_regular_file(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A hidden name beside the file that nothing has yet.
std::string free_aside_name(const std::string& target) {
    std::string name;
    for (int tries = 0; tries < ASIDE_NAME_TRIES; ++tries) {
        name = hidden_name_beside(target, (tries == 0 ? "" : "-" + std::to_string(tries)) + ".earlier").string();
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 && errno == ENOENT) break;
    }
    return name;
}

}  // namespace

EarlierFilesAside::EarlierFilesAside(std::vector<File> files) {
    for (File& file : files) {
        Entry entry{std::move(file), "", "", {}};
        entry.target = followed_links(entry.file.path).string();
        if (is_regular_file(entry.target)) {
            entry.aside = free_aside_name(entry.target);
            if (std::rename(entry.target.c_str(), entry.aside.c_str()) != 0) {
                const std::string reason = std::strerror(errno);
                put_back();
                throw RandomizerException("Could not move the earlier " + entry.file.what + " " +
                                          quoted_path(entry.file.path) + " aside while the new one is built: " +
                                          reason);
            }
            entry.onInterrupt = PendingOnInterrupt::move_back(entry.aside, entry.target);
        } else {
            entry.onInterrupt = PendingOnInterrupt::removal(entry.target);
        }
        entries_.push_back(std::move(entry));
    }
}

EarlierFilesAside::~EarlierFilesAside() {
    if (!settled_) put_back();
}

const EarlierFilesAside::File* EarlierFilesAside::missing_new_file() const {
    for (const Entry& entry : entries_) {
        if (!is_regular_file(entry.target)) return &entry.file;
    }
    return nullptr;
}

void EarlierFilesAside::keep_new() {
    for (Entry& entry : entries_) {
        if (!entry.aside.empty()) ::unlink(entry.aside.c_str());
        entry.onInterrupt.cancel();
    }
    settled_ = true;
}

void EarlierFilesAside::put_back() {
    for (Entry& entry : entries_) {
        if (!entry.aside.empty()) {
            std::rename(entry.aside.c_str(), entry.target.c_str());
        } else if (is_regular_file(entry.target)) {
            ::unlink(entry.target.c_str());
        }
        entry.onInterrupt.cancel();
    }
    settled_ = true;
}

}  // namespace kelmora
