// The randomizer's command line: the options, the settings built from them
// (permalink, preset file, switches and the prompts they leave open), the
// summary of those settings and the output paths. The input is the
// arguments separated by zero bytes, then a byte 0x01 and what the console
// answers to the prompts.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/argument_map.hpp"
#include "app/output_paths.hpp"
#include "app/settings_environment.hpp"
#include "app/settings_summary.hpp"
#include "base/randomizer_settings.hpp"
#include "support/clear_errors.hpp"
#include "support/scratch_folder.hpp"
#include "support/zero_separated.hpp"
#include "world/hash_sentence.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace {

// A working folder whose presets folder holds, as its default, the preset
// that fits the world the fuzz targets are built with (KELMORA_FUZZ_PRESET).
std::filesystem::path working_folder() {
    const std::filesystem::path folder = fuzz::scratch_folder() / "work";
    std::filesystem::create_directories(folder / "presets");
    std::filesystem::copy_file(KELMORA_FUZZ_PRESET, folder / "presets" / "default.json",
                               std::filesystem::copy_options::overwrite_existing);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const kelmora::ItemTable items;
    static const kelmora::World world(items);
    static const std::filesystem::path folder = working_folder();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\x01');
    const std::string_view options = input.substr(0, split);
    std::istringstream console(std::string(split == std::string_view::npos ? "" : input.substr(split + 1)));

    std::vector<std::string> words = fuzz::zero_separated(options);
    words.insert(words.begin(), "kelmora_randomizer");
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    const kelmora::ArgumentMap arguments(static_cast<int>(argv.size()), argv.data());
    arguments.get_int("seedcount", 1);
    arguments.get_flag("pause", true);

    std::ostringstream out;
    const kelmora::SettingsEnvironment environment{console, out, [] { return uint64_t{123456789}; }, folder};
    kelmora::RandomizerSettings settings;
    fuzz::result_or_clear_error([&] {
        settings.from_arguments(arguments, items, world, environment);
        kelmora::settings_summary(settings);
        std::string image_path = arguments.get("outputrom", "");
        std::string log_path = arguments.get("outputlog", "");
        kelmora::resolve_output_paths(image_path, log_path, kelmora::make_hash_sentence(settings));
    });
    return 0;
}
