/*
 * Builds synthetic game files for tests. The stock rows are used in two passes: each row's addMaps
 * adds its maps before the data archive is laid out, then each row's placeBytes writes into the
 * finished files. The other files are filler, an executable header over filler, a generated
 * balance table and a generated string table. The full set is built once and shared, and any set
 * can be written to a folder with a project listing or into a fake disc image.
 */
#include "support/game_file_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "app/disc_image.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/working_folder.hpp"
#include "support/fake_disc_image.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora::testing {

namespace {

constexpr std::uint32_t MAP_BLOCK = 2048;
constexpr std::uint32_t BALANCE_ENTRIES = 512;
constexpr std::uint32_t BALANCE_TABLE_SIZE = 2 * BALANCE_ENTRIES;
constexpr std::uint32_t GLOBAL_STRING_COUNT = 1024;

// For example, round_up(5000, 2048) computes (5000 + 2047) / 2048 = 3 and gives 6144.
std::uint32_t round_up(std::uint32_t value, std::uint32_t block) { return (value + block - 1) / block * block; }

// Appends the filler: the bytes 1 to 255 over and over.
void add_filler(ByteArray& bytes, std::uint32_t count) {
    // A period of 255 makes the pattern run 1 to 255, so no byte is ever zero.
    constexpr std::uint32_t PERIOD = 255;
    const auto first = static_cast<std::ptrdiff_t>(bytes.size());
    bytes.resize(bytes.size() + count);
    const auto begin = bytes.begin() + first;
    for (std::uint32_t i = 0; i < std::min(count, PERIOD); ++i) begin[i] = static_cast<std::uint8_t>(1 + i);
    // Each copy doubles the whole periods filled so far.
    for (std::uint32_t filled = std::min(count, PERIOD); filled < count;) {
        // Copies start at begin, and filled stays a multiple of 255 until the final copy, so the
        // pattern stays in phase. For count 1000: filled goes 255, then 510, then copies 490 to
        // reach 1000.
        const std::uint32_t copy = std::min(filled / PERIOD * PERIOD, count - filled);
        std::copy_n(begin, copy, begin + filled);
        filled += copy;
    }
}

// An executable: the header with the load address and the size of what
// follows it, then filler.
ByteArray make_executable(std::uint32_t size, std::uint32_t load_address) {
    // The header is zeroed, then filler follows, then the header fields are set. size must be at
    // least HEADER_SIZE, since the text size is size minus the header.
    ByteArray bytes(PsxExeFile::HEADER_SIZE, 0);
    bytes.add_bytes(filler_bytes(size - PsxExeFile::HEADER_SIZE));
    bytes.set_long(PsxExeFile::LOAD_ADDRESS_OFFSET, load_address);
    bytes.set_long(PsxExeFile::TEXT_SIZE_OFFSET, size - PsxExeFile::HEADER_SIZE);
    return bytes;
}

ByteArray make_balance_file() {
    // A table of 512 words comes first. Word n points at 1024 + 19 n, where entry n's record is
    // appended below, so for n = 2 it points at 1062.
    ByteArray bytes(BALANCE_TABLE_SIZE, 0);
    for (std::uint32_t n = 0; n < BALANCE_ENTRIES; ++n) {
        bytes.set_word(2 * n, BALANCE_TABLE_SIZE + FIXTURE_BALANCE_RECORD_SIZE * n);
        // The record bytes are 1 + 1 + 1 + 11 + 1 + 2 × 2 = 19, which matches
        // FIXTURE_BALANCE_RECORD_SIZE.
        bytes.add_byte(255);
        bytes.add_byte(FIXTURE_BALANCE_RECORD_SIZE);
        bytes.add_byte(10 + n % 90);
        for (std::uint32_t i = 0; i < 11; ++i) bytes.add_byte(16 + (n + i) % 40);
        bytes.add_byte(2);
        for (std::uint32_t i = 0; i < 2; ++i) {
            bytes.add_byte(n % 7);
            bytes.add_byte(1 + (n + i) % 4);
        }
    }
    return bytes;
}

ByteArray make_global_strings() {
    ByteArray table;
    ByteArray strings;
    for (std::uint32_t n = 0; n < GLOBAL_STRING_COUNT; ++n) {
        // Strings 0 to 127 and 512 to 639 are present; 128 to 511 and 640 onward get the absent
        // mark 0xFFFF.
        if (n >= 128 && (n < 512 || n >= 640)) {
            table.add_word(0xFFFF);
            continue;
        }
        // Offsets count from the file start. The word table takes 2 × 1024 = 2048 bytes, so the
        // string data begins at 2048.
        table.add_word(2 * GLOBAL_STRING_COUNT + static_cast<std::uint32_t>(strings.size()));
        const std::string text = "String " + std::to_string(n);
        // The + 1 writes the terminating zero of c_str after each text.
        strings.add_string(text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    }
    table.add_bytes(strings);
    return table;
}

ByteArray make_data_archive(const FixtureMaps& maps) {
    std::vector<ByteArray> blobs;
    for (std::uint32_t n = 0; n < MapTable::MAP_COUNT; ++n) {
        const auto found = maps.find(n);
        // Every map number below MAP_COUNT gets a blob; numbers without an entry get an empty
        // FixtureMap.
        blobs.push_back(found == maps.end() ? FixtureMap().build() : found->second.build());
    }
    std::size_t size = FIXTURE_FIRST_MAP;
    for (const ByteArray& blob : blobs) size += blob.size();
    ByteArray front;
    // Reserves room for the front area and all the map blobs.
    front.reserve(size);
    front.resize(MAP_BLOCK, 0);
    // The first 2048 bytes stay zero, and filler runs up to FIXTURE_FIRST_MAP, where the maps
    // begin.
    add_filler(front, FIXTURE_FIRST_MAP - MAP_BLOCK);
    return make_archive(blobs, std::move(front));
}

// Everything but the data archive.
FixtureGameFiles make_other_files() {
    FixtureGameFiles files;
    files.mainExecutable = make_executable(FIXTURE_EXECUTABLE_SIZE, FIXTURE_LOAD_ADDRESS);
    files.bootExecutable = filler_bytes(FIXTURE_BOOT_EXECUTABLE_SIZE);
    files.endingExecutable = filler_bytes(FIXTURE_ENDING_EXECUTABLE_SIZE);
    files.creditsExecutable = make_executable(FIXTURE_CREDITS_EXECUTABLE_SIZE, FIXTURE_LOAD_ADDRESS);
    files.globalStrings = make_global_strings();
    files.balance = make_balance_file();
    // Each movie is 4096 filler bytes.
    for (std::string_view movie : FIXTURE_MOVIES) files.movies.emplace_back(movie, filler_bytes(4096));
    return files;
}

}  // namespace

void FixtureMap::set_text(std::size_t slot, std::string text) {
    // Setting slot 3 on an empty table grows it to four, with slots 0 to 2 empty.
    if (texts.size() <= slot) texts.resize(slot + 1);
    texts[slot] = std::move(text);
}

void FixtureMap::set_bytes_at(std::uint32_t offset, const ByteArray& bytes) {
    // Offsets count from the start of the map, and the first section begins right after the
    // header.
    if (offset < MapHeader::SIZE) throw std::invalid_argument("a map's sections start after its header");
    const std::uint32_t end = offset + static_cast<std::uint32_t>(bytes.size());
    std::uint32_t start = MapHeader::SIZE;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        ByteArray& section = sections[i];
        // Only the last section grows, with filler up to a whole word. For example, with start 28,
        // an 8-byte section and a write ending at 41, round_up(13, 4) is 16, so 8 filler bytes are
        // added.
        if (i + 1 == sections.size() && end > start + section.size()) {
            section.add_bytes(filler_bytes(round_up(end - start, 4) - static_cast<std::uint32_t>(section.size())));
        }
        const std::uint32_t section_end = start + static_cast<std::uint32_t>(section.size());
        // The first section whose end lies past offset takes the write, at offset - start within
        // it.
        if (offset < section_end) {
            if (end > section_end) throw std::invalid_argument("bytes across two sections of a map");
            section.set_bytes(offset - start, bytes);
            return;
        }
        start = section_end;
    }
}

ByteArray FixtureMap::build() const {
    std::vector<ByteArray> parts(sections.begin(), sections.end());
    // The room text table goes last as the seventh part, taking at least textBlockSize bytes.
    parts.push_back(make_room_texts(texts, textBlockSize));
    ByteArray map = make_map(parts);
    // Zero padding to whole 2048-byte blocks keeps each map block-aligned in the archive.
    map.resize(round_up(static_cast<std::uint32_t>(map.size()), MAP_BLOCK), 0);
    return map;
}

std::vector<std::pair<std::string, const ByteArray*>> FixtureGameFiles::by_path() const {
    // The pointers refer into this object and stay valid only while it lives unchanged. The movies
    // follow the seven fixed files.
    std::vector<std::pair<std::string, const ByteArray*>> files{
        {std::string(BOOT_EXECUTABLE_FILE), &bootExecutable},
        {std::string(MAIN_EXECUTABLE_FILE), &mainExecutable},
        {std::string(ENDING_EXECUTABLE_FILE), &endingExecutable},
        {std::string(CREDITS_EXECUTABLE_FILE), &creditsExecutable},
        {std::string(DATA_ARCHIVE_FILE), &dataArchive},
        {std::string(GLOBAL_STRINGS_FILE), &globalStrings},
        {std::string(BALANCE_FILE), &balance},
    };
    for (const auto& [path, bytes] : movies) files.emplace_back(path, &bytes);
    return files;
}

ByteArray filler_bytes(std::uint32_t count) {
    ByteArray bytes;
    add_filler(bytes, count);
    return bytes;
}

FixtureGameFiles make_fixture_game_files() {
    FixtureMaps maps;
    for (const FixtureStockRow& row : fixture_stock_rows()) {
        if (row.addMaps) row.addMaps(maps);
    }
    FixtureGameFiles files = make_other_files();
    files.dataArchive = make_data_archive(maps);
    // This second pass runs only after the archive exists, so placeBytes can write into the maps
    // added in the first pass.
    for (const FixtureStockRow& row : fixture_stock_rows()) {
        if (row.placeBytes) row.placeBytes(files);
    }
    return files;
}

const FixtureGameFiles& stock_fixture_game_files() {
    // A function-local static is built on first use, once per program, and its initialisation is
    // thread-safe.
    static const FixtureGameFiles files = make_fixture_game_files();
    return files;
}

FixtureGameFiles small_fixture_game_files() {
    FixtureGameFiles files = make_other_files();
    files.dataArchive = make_archive({});
    // The executable is one header followed by a header's worth of filler.
    files.mainExecutable = make_executable(2 * PsxExeFile::HEADER_SIZE, FIXTURE_LOAD_ADDRESS);
    return files;
}

void write_fixture_working_folder(const FixtureGameFiles& files, const std::string& root) {
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : files.by_path()) {
        // The path is formed by string concatenation, so root must end in '/'.
        const std::filesystem::path file = root + path;
        std::filesystem::create_directories(file.parent_path());
        write_file(file.string(), *bytes);
        paths.push_back(path);
    }
    const std::string project = fake_disc_project(paths);
    // The project file lists the paths in by_path order.
    write_file(root + std::string(IMAGE_PROJECT_FILE), ByteArray(project.begin(), project.end()));
}

void write_fixture_disc_image(const FixtureGameFiles& files, const std::string& path) {
    std::vector<FakeDiscEntry> entries;
    for (const auto& [name, bytes] : files.by_path()) entries.push_back({name, bytes->data(), bytes->size()});
    // The image is padded out to INPUT_IMAGE_SIZE.
    write_fake_disc(path, entries, INPUT_IMAGE_SIZE);
}

}  // namespace kelmora::testing
