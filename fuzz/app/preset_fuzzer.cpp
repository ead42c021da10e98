// A preset file: its JSON (comments allowed, as presets are read), the game
// and randomizer settings in it, the checks of the record and the settings
// JSON of the log written from what it accepts.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/randomizer_settings.hpp"
#include "support/clear_errors.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const kelmora::ItemTable items;
    static const kelmora::World world(items);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kelmora::RandomizerSettings settings;
    const bool valid = fuzz::result_or_clear_error([&] {
        settings.load_preset_json(nlohmann::ordered_json::parse(text, nullptr, true, true), items, world);
        settings.validate();
    });
    if (!valid) return 0;
    // A record that passed its checks has a permalink. Its settings JSON
    // names items and sources, which a permalink may give as ids outside
    // the world: those fail with the clear error of an id out of range.
    settings.to_permalink();
    fuzz::result_or_clear_error([&] { settings.to_json(items, world).dump(); });
    return 0;
}
