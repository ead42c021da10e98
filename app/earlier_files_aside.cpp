#include "app/earlier_files_aside.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "base/randomizer_exception.hpp"
#include "base/replace_file.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace {

// Tries beyond the first name for an earlier file, when names are taken.
constexpr int ASIDE_NAME_TRIES = 100;

// What stands at the path, links not followed; nothing when nothing does.
std::optional<mode_t> kind_at(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return status.st_mode & S_IFMT;
}

// Renames `from` to `to` unless something has the name `to`, which then
// stays as it is (EEXIST). Where the file system cannot tell, the name was
// found free just before.
bool rename_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (kind_at(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// The sentence that names where an earlier file stays when it could not be
// moved (`failure`: "be put back at ..."), with the system's reason when
// there is one.
std::string kept_aside(const EarlierFilesAside::File& file, const std::string& failure, const std::string& aside,
                       int error) {
    const std::string reason = error != 0 ? " (" + std::string(std::strerror(error)) + ")" : "";
    return "The earlier " + file.what + " could not " + failure + reason + "; it is kept as " + quoted_path(aside) + ".";
}

std::string put_back_at(const EarlierFilesAside::File& file) { return "be put back at " + quoted_path(file.path); }

}  // namespace

EarlierFilesAside::EarlierFilesAside(std::vector<File> files) {
    for (File& file : files) {
        Entry entry{std::move(file), "", Before::Nothing, "", {}};
        entry.target = followed_links(entry.file.path).string();
        const std::optional<mode_t> kind = kind_at(entry.target);
        if (!kind) {
            entry.onInterrupt = PendingOnInterrupt::removal(entry.target);
        } else if (*kind == S_IFREG) {
            entry.before = Before::RegularFile;
            move_aside(entry);
        } else {
            // A device or a pipe is written in place, and never removed.
            entry.before = Before::Other;
        }
        entries_.push_back(std::move(entry));
    }
}

void EarlierFilesAside::move_aside(Entry& entry) {
    const auto refuse = [&](const std::string& reason) {
        std::string message = "Could not move the earlier " + entry.file.what + " " + quoted_path(entry.file.path) +
                              " aside while the new one is built: " + reason;
        for (const std::string& kept : put_back()) message += " " + kept;
        throw RandomizerException(message);
    };
    for (int tries = 0; tries < ASIDE_NAME_TRIES; ++tries) {
        entry.aside =
            hidden_name_beside(entry.target, (tries == 0 ? "" : "-" + std::to_string(tries)) + ".earlier").string();
        if (kind_at(entry.aside)) continue;
        // The move back is pending before the move, and no signal comes
        // between them: the earlier file is never hidden unseen.
        const InterruptsHeld held;
        entry.onInterrupt = PendingOnInterrupt::move_back(
            entry.aside, entry.target, kept_aside(entry.file, put_back_at(entry.file), entry.aside, 0));
        if (rename_without_replacing(entry.target, entry.aside)) return;
        const int error = errno;
        entry.onInterrupt.cancel();
        if (error != EEXIST) {
            entry.aside.clear();
            refuse(std::strerror(error));
        }
    }
    entry.aside.clear();
    refuse("every hidden name tried beside it is taken");
}

EarlierFilesAside::~EarlierFilesAside() {
    if (!settled_) put_back();
}

const EarlierFilesAside::File* EarlierFilesAside::missing_new_file() const {
    for (const Entry& entry : entries_) {
        struct stat status {};
        const bool present = ::stat(entry.target.c_str(), &status) == 0;
        const bool written = entry.before == Before::RegularFile ? present && S_ISREG(status.st_mode)
                                                                 : present && !S_ISDIR(status.st_mode);
        if (!written) return &entry.file;
    }
    return nullptr;
}

std::vector<std::string> EarlierFilesAside::keep_new() {
    std::vector<std::string> kept;
    for (Entry& entry : entries_) {
        entry.onInterrupt.cancel();
        if (entry.aside.empty() || ::unlink(entry.aside.c_str()) == 0) continue;
        kept.push_back(kept_aside(entry.file, "be removed", entry.aside, errno));
    }
    settled_ = true;
    return kept;
}

std::vector<std::string> EarlierFilesAside::put_back() {
    std::vector<std::string> kept;
    for (Entry& entry : entries_) {
        if (!entry.aside.empty()) {
            if (std::rename(entry.aside.c_str(), entry.target.c_str()) != 0) {
                kept.push_back(kept_aside(entry.file, put_back_at(entry.file), entry.aside, errno));
            }
        } else if (entry.before == Before::Nothing) {
            const std::optional<mode_t> kind = kind_at(entry.target);
            if (kind && *kind != S_IFDIR) ::unlink(entry.target.c_str());
        }
        entry.onInterrupt.cancel();
    }
    settled_ = true;
    return kept;
}

}  // namespace kelmora
