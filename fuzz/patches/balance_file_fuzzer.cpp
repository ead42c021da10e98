// The balance file (DATA/BALANCE.BIN) as the balance patches read it. The
// input's first 15 bytes are the settings; the rest is the file, which the
// balance overrides, the armour strength and the random stats patch edit in
// turn, as the patch driver runs them, each loading the file from a working
// folder of the scratch folder and saving it back.
//
// The settings:
//   0        bits 0 and 1: the random stats mode; bit 2: buffs only; bits
//            3 to 5: the stat types; bit 6: quarter armour strength, else
//            half
//   1 - 4    u32 seed
//   5 - 14   two balance overrides of 5 bytes: u16 entry (modulo 512),
//            the tier, a byte of fields (bit 0: the tier is given; bit 1:
//            hit points; bit 2: the damage responses; bit 3: the attacks)
//            and the number of attacks (modulo 8)
//
// Oracle: a patch that fails leaves the file byte for byte unchanged; one
// that succeeds keeps the file's size and its entry table.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "gamefiles/binary_file.hpp"
#include "patches/balance/armor_strength.hpp"
#include "patches/balance/balance_layout.hpp"
#include "patches/balance/balance_overrides.hpp"
#include "patches/balance/random_stats.hpp"
#include "patches/working_folder.hpp"
#include "support/clear_errors.hpp"
#include "support/input_bytes.hpp"
#include "support/scratch_folder.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace {

constexpr std::uint32_t OVERRIDES = 2;
// The working folder, inside the scratch folder.
constexpr std::string_view WORKING_FOLDER = "tmp_dump/";

nlohmann::ordered_json read_override(fuzz::InputBytes& input) {
    nlohmann::ordered_json record{{"entry", input.u16() % 512}};
    const std::uint8_t tier = input.byte();
    const std::uint8_t fields = input.byte();
    const std::uint8_t attacks = input.byte() % 8;
    if ((fields & 1) != 0) record["tier"] = tier;
    if ((fields & 2) != 0) record["maxHp"] = 99;
    if ((fields & 4) != 0) record["damageResponses"] = nlohmann::ordered_json(11, 7);
    if ((fields & 8) != 0) {
        record["attacks"] = nlohmann::ordered_json::array();
        for (std::uint8_t i = 0; i < attacks; ++i) record["attacks"].push_back({{"attribute", i}, {"power", 5}});
    }
    return record;
}

const kelmora::WorkingFolder& working_folder() {
    static const kelmora::WorkingFolder folder = [] {
        const std::filesystem::path root = fuzz::scratch_folder() / WORKING_FOLDER;
        std::filesystem::create_directories((root / kelmora::BALANCE_FILE).parent_path());
        return kelmora::WorkingFolder(root.string());
    }();
    return folder;
}

// Runs the patch on the file as the working folder holds it, and checks the
// oracle.
void run_balance_patch(kelmora::GamePatch& patch) {
    static kelmora::ItemTable items;
    static kelmora::World world(items);
    static kelmora::BinaryFile data_archive(kelmora::ByteArray{});
    const std::string path = working_folder().path(kelmora::BALANCE_FILE);
    const kelmora::BinaryFile before(path);
    const bool edited = fuzz::result_or_clear_error([&] { patch.patch_data_file(data_archive, items, world); });
    const kelmora::BinaryFile after(path);
    const auto table = static_cast<std::uint32_t>(std::min<std::size_t>(before.size(), kelmora::BALANCE_TABLE_SIZE));
    if (edited ? after.size() != before.size() || after.slice(0, table) != before.slice(0, table) : after != before) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::InputBytes input(data, size);
    const std::uint8_t settings = input.byte();
    const std::uint32_t seed = input.u32();
    nlohmann::ordered_json overrides = nlohmann::ordered_json::array();
    for (std::uint32_t i = 0; i < OVERRIDES; ++i) overrides.push_back(read_override(input));
    const kelmora::WorkingFolder& folder = working_folder();
    fuzz::scratch_file(std::string(WORKING_FOLDER) + std::string(kelmora::BALANCE_FILE), input.rest());

    kelmora::PatchBalanceOverrides balance_overrides(folder, overrides);
    run_balance_patch(balance_overrides);
    kelmora::PatchArmorStrength armor_strength(folder, (settings & 0x40) != 0 ? 4 : 2);
    run_balance_patch(armor_strength);
    kelmora::PatchRandomStats random_stats(folder, settings & 3, seed, (settings >> 2) & 1, (settings >> 3) & 7);
    run_balance_patch(random_stats);
    return 0;
}
