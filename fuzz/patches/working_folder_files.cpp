/*
 * Checks one patch against one working-folder file, chosen by the file's name. Each input is first
 * written over that file in a working folder that is built once per process. The matching patch
 * then runs its executable pass against an executable of only a zeroed header. The file is read
 * back from disk and compared with the input. Executables must change only in the byte ranges
 * built from the movie word runs or the credit entry layout, while the project file must equal the
 * input's lines minus those naming a movie. Any mismatch, or an unknown file name, aborts.
 */
#include "patches/working_folder_files.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/game_patch.hpp"
#include "patches/texts/credits_entry_layout.hpp"
#include "patches/texts/movie_tables.hpp"
#include "patches/texts/patch_edit_credits.hpp"
#include "patches/texts/patch_remove_videos.hpp"
#include "patches/working_folder.hpp"
#include "support/clear_errors.hpp"
#include "support/game_file_fixture.hpp"
#include "support/scratch_folder.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace fuzz {

namespace {

using kelmora::ByteArray;

// Bytes [start, end) of a file that a patch writes.
struct Range {
    std::uint32_t start;
    std::uint32_t end;
};

// The bytes of the movie instructions, cleared to zero words.
template <std::size_t N>
std::vector<Range> word_ranges(const std::array<kelmora::WordRun, N>& runs) {
    std::vector<Range> ranges;
    // Each run covers count 4-byte words from its first byte; a run at 0x100 with count 3 gives
    // [0x100, 0x10C).
    for (const kelmora::WordRun& run : runs) ranges.push_back({run.first, run.first + 4 * run.count});
    return ranges;
}

// The credit entry: its name, title, two pointers and the entries cleared
// after the second.
std::vector<Range> credits_entry_ranges() {
    namespace entry = kelmora::credits_entry;
    return {{entry::NAME_OFFSET, entry::NAME_OFFSET + entry::NAME_SPACE},
            {entry::TITLE_OFFSET, entry::TITLE_OFFSET + static_cast<std::uint32_t>(entry::TITLE.size())},
            {entry::TITLE_POINTER_OFFSET, entry::TITLE_POINTER_OFFSET + 4},
            {entry::NAME_POINTER_OFFSET, entry::NAME_POINTER_OFFSET + 4},
            {entry::CLEARED_ENTRIES_OFFSET, entry::CLEARED_ENTRIES_OFFSET + entry::CLEARED_ENTRIES_SIZE}};
}

// The working folder, with the stock synthetic files.
const kelmora::WorkingFolder& working_folder() {
    // Built and filled with the fixture once; every later input overwrites one file of it in
    // place.
    static const kelmora::WorkingFolder folder = [] {
        const kelmora::WorkingFolder made((scratch_folder() / "tmp_dump/").string());
        kelmora::testing::write_fixture_working_folder(kelmora::testing::small_fixture_game_files(), made.root());
        return made;
    }();
    return folder;
}

ByteArray file_bytes(const std::string& path) { return kelmora::BinaryFile(path); }

// Runs the patch's executable pass; whether it ended without an error.
bool run_patch(kelmora::GamePatch& patch) {
    // Static so they are built once for all inputs; the oracle reads the patched file from disk,
    // not from this executable.
    static kelmora::ItemTable items;
    static kelmora::World world(items);
    static kelmora::PsxExeFile executable{kelmora::BinaryFile(ByteArray(kelmora::PsxExeFile::HEADER_SIZE, 0))};
    return result_or_clear_error([&] { patch.patch_executable(executable, items, world); });
}

bool inside(const std::vector<Range>& ranges, std::uint32_t position) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [position](const Range& range) { return position >= range.start && position < range.end; });
}

// The oracle of an executable whose ranges the patch writes: saved with
// only those bytes changed (each checked by `written`) when it holds them
// all, else failed and left as it was.
template <typename Written>
void require_edited(const ByteArray& before, const ByteArray& after, bool succeeded, const std::vector<Range>& ranges,
                    Written&& written) {
    // The file must reach the furthest range end; with ranges [0x10, 0x20) and [0x40, 0x48) that
    // is 0x48, so a 0x47-byte file must fail. The ranges must not be empty, since the result of
    // max_element is dereferenced.
    const std::uint32_t end = std::max_element(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
                                  return a.end < b.end;
                              })->end;
    // Success must match the length rule exactly: a long-enough file that fails, or a short one
    // that succeeds, both abort.
    if (succeeded != (before.size() >= end)) std::abort();
    if (!succeeded) {
        if (after != before) std::abort();
        return;
    }
    if (after.size() != before.size()) std::abort();
    // Bytes inside a range must pass the written check, and every other byte must equal the input.
    for (std::uint32_t i = 0; i < after.size(); ++i) {
        if (inside(ranges, i) ? !written(after, i) : after[i] != before[i]) std::abort();
    }
}

void fuzz_movie_words(const std::string& path, const ByteArray& input, const std::vector<Range>& words) {
    kelmora::PatchRemoveVideos patch(working_folder());
    const bool succeeded = run_patch(patch);
    require_edited(input, file_bytes(path), succeeded, words,
                   [](const ByteArray& after, std::uint32_t i) { return after[i] == 0; });
}

void fuzz_credits(const std::string& path, const ByteArray& input) {
    kelmora::PatchEditCredits patch(working_folder());
    const bool succeeded = run_patch(patch);
    const ByteArray after = file_bytes(path);
    // The entry's name, ended by a zero byte, stands at its place.
    const auto names = [](const ByteArray& file, std::uint32_t) {
        const std::uint32_t length = static_cast<std::uint32_t>(kelmora::CREDITS_NAME.size());
        const std::uint32_t name = kelmora::credits_entry::NAME_OFFSET;
        return std::equal(kelmora::CREDITS_NAME.begin(), kelmora::CREDITS_NAME.end(), file.begin() + name) &&
               file[name + length] == 0;
    };
    // The check ignores its position, so every byte of the ranges passes exactly when the name and
    // its zero byte are in place.
    require_edited(input, after, succeeded, credits_entry_ranges(), names);
}

// The project file's lines, each ended by a line break, but those that name
// a movie file.
std::string kept_lines(std::string_view text) {
    std::string kept;
    for (std::size_t start = 0; start < text.size();) {
        // The last line may lack a break, so find returns npos and min clamps it to the text's
        // end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (std::none_of(kelmora::MOVIE_FILES.begin(), kelmora::MOVIE_FILES.end(),
                         [line](std::string_view movie) { return line.find(movie) != std::string_view::npos; })) {
            kept.append(line);
            kept += '\n';
        }
        // Skips the break; "a\n" yields the single line "a", and "a\nb" yields "a\nb\n".
        start = end + 1;
    }
    return kept;
}

void fuzz_project(const std::string& path, const ByteArray& input) {
    kelmora::PatchRemoveVideos patch(working_folder());
    // Removing movie lines must succeed for any project text.
    if (!run_patch(patch)) std::abort();
    const ByteArray after = file_bytes(path);
    if (std::string(after.begin(), after.end()) != kept_lines(std::string(input.begin(), input.end()))) std::abort();
}

}  // namespace

int fuzz_working_folder_file(std::string_view file, const uint8_t* data, std::size_t size) {
    const std::string path = working_folder().path(file);
    const ByteArray input(data, data + size);
    // Written under the same tmp_dump folder that working_folder uses as its root, so the patch
    // reads this input.
    scratch_file("tmp_dump/" + std::string(file), std::string_view(reinterpret_cast<const char*>(data), size));
    if (file == kelmora::BOOT_EXECUTABLE_FILE) {
        fuzz_movie_words(path, input, word_ranges(kelmora::BOOT_MOVIE_WORDS));
    } else if (file == kelmora::ENDING_EXECUTABLE_FILE) {
        fuzz_movie_words(path, input, word_ranges(kelmora::ENDING_MOVIE_WORDS));
    } else if (file == kelmora::CREDITS_EXECUTABLE_FILE) {
        fuzz_credits(path, input);
    } else if (file == kelmora::IMAGE_PROJECT_FILE) {
        fuzz_project(path, input);
    } else {
        // A file name with no oracle is a wiring mistake in the target.
        std::abort();
    }
    return 0;
}

}  // namespace fuzz
