#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamefiles/byte_array.hpp"

namespace kelmora::testing {

// Synthetic game files of an extracted disc, for the tests. They hold no
// game data: where nothing is placed their bytes are a filler without zero
// bytes (so that every write shows), around the layouts that the code reads
// and the stock bytes that the patches check, which the stock table
// (game_file_fixture_stock.cpp) places.

// Data archive: every fixed position that a patch reads or writes lies
// below FIXTURE_FIXED_AREA_END (the last is the end of the eight bytes that
// a cutscene edit copies from 108810695); the maps follow from
// FIXTURE_FIRST_MAP on, each in whole blocks of 2048 bytes, so that fixed
// positions and maps never overlap.
inline constexpr std::uint32_t FIXTURE_FIXED_AREA_END = 108810703;
inline constexpr std::uint32_t FIXTURE_FIRST_MAP = (FIXTURE_FIXED_AREA_END + 2047) / 2048 * 2048;
// Main executable: load address and size, past the item records that end
// at 690356.
inline constexpr std::uint32_t FIXTURE_LOAD_ADDRESS = 0x80020000;
inline constexpr std::uint32_t FIXTURE_EXECUTABLE_SIZE = 692224;
// The other files, each past the last position a patch writes.
inline constexpr std::uint32_t FIXTURE_BOOT_EXECUTABLE_SIZE = 24576;     // SLUS_987.65
inline constexpr std::uint32_t FIXTURE_ENDING_EXECUTABLE_SIZE = 8192;    // END.EXE
inline constexpr std::uint32_t FIXTURE_CREDITS_EXECUTABLE_SIZE = 67584;  // CLOSING.EXE
// DATA/BALANCE.BIN: 512 entries, entry n pointing at its own single tier
// record at 1024 + 19 n: continuation 255, size 19, maxHp 10 + n % 90,
// damage response i (0 to 10) 16 + (n + i) % 40, two attacks with
// attribute n % 7 and power 1 + (n + i) % 4 (i = 0, 1); in the full-size
// files, the armours' damage responses (entries 48 to 50) lie i + 1 below
// those of entry 47 (the stock table).
inline constexpr std::uint32_t FIXTURE_BALANCE_RECORD_SIZE = 19;
// DATA/ETC_USA.R: strings 0 to 127 and 512 to 639 are "String <n>", the
// others absent (0xFFFF).

// The movie files of the disc, which the image project file lists.
inline constexpr std::array<std::string_view, 4> FIXTURE_MOVIES = {"MOV/VELDAN.MOV", "MOV/USA_OP.MOV",
                                                                   "MOV/TREL_OP.MOV", "MOV/TREL_END.MOV"};

// One map of the synthetic data archive, laid out when the archive is
// built: the seven-word header, sections 0 to 5, then the room text table
// (section 6), padded with zero bytes to whole blocks of 2048.
struct FixtureMap {
    std::array<ByteArray, 6> sections;  // whole words each
    std::vector<std::string> texts;
    std::uint32_t textBlockSize = 0;  // the room text table takes at least this many bytes

    // Sets a text, adding empty texts before it where the table is shorter.
    void set_text(std::size_t slot, std::string text);
    // Writes bytes at a position counted from the start of the map (past
    // its header), into the section that holds that position as the map
    // stands now; past the end of section 5, section 5 grows with filler
    // bytes to hold them. A run across two sections is refused.
    void set_bytes_at(std::uint32_t offset, const ByteArray& bytes);
    // The map's bytes.
    ByteArray build() const;
};

// Maps by number; those left out are empty maps with an empty text table.
using FixtureMaps = std::map<std::uint32_t, FixtureMap>;

// The files of the disc (build.xml aside, which the extraction writes).
struct FixtureGameFiles {
    ByteArray dataArchive;        // DATA/DATAS.BIN
    ByteArray mainExecutable;     // KELM_CD.EXE
    ByteArray bootExecutable;     // SLUS_987.65
    ByteArray endingExecutable;   // END.EXE
    ByteArray creditsExecutable;  // CLOSING.EXE
    ByteArray globalStrings;      // DATA/ETC_USA.R
    ByteArray balance;            // DATA/BALANCE.BIN
    std::vector<std::pair<std::string, ByteArray>> movies;

    // Every file with its path in the working folder.
    std::vector<std::pair<std::string, const ByteArray*>> by_path() const;
};

// What the fixture holds for one patch: the maps it reads, added before the
// data archive is laid out, and the stock bytes it checks, placed into the
// finished files. Null where it needs none.
struct FixtureStockRow {
    std::string_view patch;
    void (*addMaps)(FixtureMaps& maps);
    void (*placeBytes)(FixtureGameFiles& files);
};

// One row per patch class, in the order of the patch list.
std::span<const FixtureStockRow> fixture_stock_rows();

// A filler of `count` bytes without zero bytes.
ByteArray filler_bytes(std::uint32_t count);

// The full-size files: maps and stock bytes of every row of the stock table.
FixtureGameFiles make_fixture_game_files();
// The same files, built once per test program.
const FixtureGameFiles& stock_fixture_game_files();
// Small files of the same kinds for what runs around the patches: a data
// archive of 483 empty maps, a 4096-byte executable, the other files as in
// the full set.
FixtureGameFiles small_fixture_game_files();

// Writes every file into the folder (a path ending in '/'), creating
// folders, with the image project file build.xml listing them.
void write_fixture_working_folder(const FixtureGameFiles& files, const std::string& root);
// Writes a disc image for the stand-in extraction tool holding the files,
// made as long as the supported image (the end is sparse).
void write_fixture_disc_image(const FixtureGameFiles& files, const std::string& path);

}  // namespace kelmora::testing
