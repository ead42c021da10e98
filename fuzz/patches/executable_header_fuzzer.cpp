// The main executable's header (the load address at byte 24, the size of
// the text at byte 28) as the executable and the patches that map RAM
// addresses to file offsets read it. The input's first 8 bytes are the
// request; the rest is the file, followed by zero bytes, 2^n - 1 of them
// for the first byte's n modulo 20, so that files reach the positions that
// the patches check while most stay small.
//
// The request:
//   0        n: the zero bytes after the file
//   1        bit 0: instant text knows the digest of the dialogue routine
//            (that of the file itself); bit 1: the dream hook knows the
//            digests of its two code ranges (those of the file)
//   2 - 5    u32: a RAM address mapped to its file offset
//   6, 7     u16: the words of a routine added to the code area
//
// The file is loaded as an executable, the address and the dialogue
// routine's addresses are mapped, the instant text, fast loads and dream
// hook patches run, the routine is added and the code area merged into the
// file, twice. Oracle: a mapped offset is the address's distance from the
// load address after the header, with its word inside the file, and only
// such addresses map; a patch that fails leaves the executable unchanged,
// and instant text writes only the words it checked; the merge puts the
// code area, padded with 0xFF bytes to whole blocks, between the header and
// the unchanged text, lowers the load address by its size and sets the
// text size; a second merge changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/dream/dream_hook.hpp"
#include "patches/exe_file_offset.hpp"
#include "patches/speedups/fast_loads.hpp"
#include "patches/speedups/instant_text.hpp"
#include "support/clear_errors.hpp"
#include "support/input_bytes.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace {

using kelmora::ByteArray;
using kelmora::PsxExeFile;

// The zero bytes after the file are 2^n - 1 for n below this.
constexpr std::uint32_t ZERO_BYTES_POWERS = 20;

bool same_executable(const PsxExeFile& a, const PsxExeFile& b) {
    return static_cast<const ByteArray&>(a) == b && a.load_address == b.load_address && a.code_area == b.code_area;
}

// The file offset of the address, mapped, must be the oracle's; an address
// that does not map must have none.
void map_address(const PsxExeFile& executable, std::uint32_t address) {
    const std::uint32_t load_address = executable.get_long(PsxExeFile::LOAD_ADDRESS_OFFSET);
    const std::uint64_t expected = std::uint64_t{address} - load_address + PsxExeFile::HEADER_SIZE;
    const bool maps = address >= load_address && expected + 4 <= executable.size();
    std::uint32_t offset = 0;
    if (fuzz::result_or_clear_error([&] { offset = kelmora::exe_file_offset(executable, address); }) != maps ||
        (maps && offset != expected)) {
        std::abort();
    }
}

// Runs a patch of the executable; when it fails, the executable must be as
// it was.
template <typename Patch>
bool patch_or_nothing(PsxExeFile& executable, Patch&& patch) {
    const PsxExeFile before = executable;
    if (fuzz::result_or_clear_error(patch)) return true;
    if (!same_executable(executable, before)) std::abort();
    return false;
}

// Instant text writes only the words of the dialogue routine it checked.
void install_instant_text(PsxExeFile& executable, bool digest_known) {
    std::optional<std::uint64_t> digest;
    if (digest_known) {
        fuzz::result_or_clear_error([&] { digest = kelmora::dialogue_routine_digest(executable); });
    }
    const ByteArray before = executable;
    if (!patch_or_nothing(executable, [&] { kelmora::install_instant_text(executable, digest); })) return;
    // With the checked words put back, the file must be as it was.
    ByteArray restored = executable;
    for (const kelmora::DialogueRoutineWord& word : kelmora::DIALOGUE_ROUTINE_WORDS) {
        const std::uint32_t offset = kelmora::exe_file_offset(before, word.address);
        restored.set_long(offset, before.get_long(offset));
    }
    if (restored != before) std::abort();
}

// The code area merged in: between the header and the text, padded in
// front with 0xFF bytes to whole blocks; the load address lowered by its
// size, the text size set; the rest of the header as it was. A file shorter
// than its header is refused unchanged. A second merge changes nothing.
void finalize(PsxExeFile& executable) {
    const PsxExeFile before = executable;
    if (!patch_or_nothing(executable, [&] { executable.finalize(); })) {
        if (before.size() >= PsxExeFile::HEADER_SIZE) std::abort();
        return;
    }
    const auto area = static_cast<std::uint32_t>(before.code_area.size());
    const std::uint32_t padded = (area + PsxExeFile::CODE_AREA_BLOCK - 1) / PsxExeFile::CODE_AREA_BLOCK * PsxExeFile::CODE_AREA_BLOCK;
    const auto size = static_cast<std::uint32_t>(executable.size());
    ByteArray merged(padded - area, 0xFF);
    merged.add_bytes(before.code_area);
    ByteArray header = executable.slice(0, PsxExeFile::HEADER_SIZE);
    header.set_long(PsxExeFile::LOAD_ADDRESS_OFFSET, before.get_long(PsxExeFile::LOAD_ADDRESS_OFFSET));
    header.set_long(PsxExeFile::TEXT_SIZE_OFFSET, before.get_long(PsxExeFile::TEXT_SIZE_OFFSET));
    if (size != before.size() + padded || !executable.code_area.empty() ||
        executable.get_long(PsxExeFile::LOAD_ADDRESS_OFFSET) != before.load_address - padded ||
        executable.get_long(PsxExeFile::TEXT_SIZE_OFFSET) != size - PsxExeFile::HEADER_SIZE ||
        header != before.slice(0, PsxExeFile::HEADER_SIZE) ||
        executable.slice(PsxExeFile::HEADER_SIZE, PsxExeFile::HEADER_SIZE + padded) != merged ||
        executable.slice(PsxExeFile::HEADER_SIZE + padded, size) !=
            before.slice(PsxExeFile::HEADER_SIZE, static_cast<std::uint32_t>(before.size()))) {
        std::abort();
    }
    const PsxExeFile merged_once = executable;
    executable.finalize();
    if (!same_executable(executable, merged_once)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static kelmora::ItemTable items;
    static kelmora::World world(items);
    fuzz::InputBytes input(data, size);
    const std::uint32_t zero_bytes = (1u << (input.byte() % ZERO_BYTES_POWERS)) - 1;
    const std::uint8_t digests = input.byte();
    const std::uint32_t address = input.u32();
    const std::uint16_t routine_words = input.u16();
    const std::string_view file = input.rest();
    ByteArray bytes(file.begin(), file.end());
    bytes.resize(bytes.size() + zero_bytes, 0);

    std::optional<PsxExeFile> loaded;
    if (!fuzz::result_or_clear_error([&] { loaded.emplace(kelmora::BinaryFile(std::move(bytes))); })) return 0;
    PsxExeFile& executable = *loaded;
    if (executable.load_address != executable.get_long(PsxExeFile::LOAD_ADDRESS_OFFSET) ||
        executable.code_area != ByteArray(PsxExeFile::CODE_AREA_BLOCK, 0)) {
        std::abort();
    }

    map_address(executable, address);
    for (const kelmora::DialogueRoutineWord& word : kelmora::DIALOGUE_ROUTINE_WORDS) map_address(executable, word.address);
    install_instant_text(executable, (digests & 1) != 0);
    patch_or_nothing(executable, [&] { kelmora::PatchFastLoads().patch_executable(executable, items, world); });
    kelmora::DreamHookDigests hook_digests;
    if ((digests & 2) != 0) {
        fuzz::result_or_clear_error([&] { hook_digests = kelmora::dream_hook_code_digests(executable); });
    }
    patch_or_nothing(executable, [&] { kelmora::install_dream_hook(executable, hook_digests); });

    const std::uint32_t expected = executable.load_address - static_cast<std::uint32_t>(executable.code_area.size()) -
                                   4 * std::uint32_t{routine_words};
    if (executable.add_routine(ByteArray(4 * std::size_t{routine_words}, 0x42)) != expected) std::abort();
    finalize(executable);
    return 0;
}
