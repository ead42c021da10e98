/*
 * Checks that a placement over the fixture world respects the sources a preset fixes and the
 * sources it bars from progression. A preset folder, written once per process, adds both lists to
 * the fixture preset; settings_source_faults reads the settings through FixtureRun with that
 * folder, runs ItemRandomizer, then checks each fixed source's item and each key item source
 * against the lists.
 */
#include "support/settings_source_generations.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/disc_generation.hpp"
#include "support/fixture_generation.hpp"
#include "support/money_values_guard.hpp"
#include "support/scratch_folder.hpp"
#include "support/world_checks.hpp"
#include "world/item.hpp"
#include "world/item_randomizer.hpp"
#include "world/item_source.hpp"
#include "world/world.hpp"

namespace kelmora::testing {

namespace {

// A working folder whose presets/default.json is the fixture preset with
// the fixed and the barred sources; made once.
const ScratchFolder& preset_folder() {
    // Both statics are made once, the folder first; keeping the lambda's result in a static means
    // the preset is written only on the first call, and later calls return the same folder.
    static const ScratchFolder folder;
    static const bool written = [] {
        nlohmann::ordered_json preset = fixture_preset();
        nlohmann::ordered_json& settings = preset["randomizerSettings"];
        // Each fixed source becomes a key of fixedItemSources with its item's name as value, e.g.
        // "Riverside Casino: 'Wheel of Fortune' chest" set to "Life Vessel".
        for (const auto& [source, item] : fixed_fixture_sources()) settings["fixedItemSources"][source] = item;
        settings["itemSourcesWithoutProgression"] = fixture_sources_without_progression();
        std::filesystem::create_directories(folder.path() / "presets");
        std::ofstream(folder.file("presets/default.json"), std::ios::binary) << preset.dump();
        return true;
    }();
    (void)written;
    return folder;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& fixed_fixture_sources() {
    static const std::vector<std::pair<std::string, std::string>> sources{
        {"Overworld B3: Chest on top left ledge", "Herbs"},
        {"Riverside Casino: 'Wheel of Fortune' chest", "Life Vessel"},
        {"Overworld E1: Chest behind the spring", "10 Gilder"},
        {"Nirude's Lair: Boss reward item given by Miming", "Aqua Cape"},
        {"Lake Shrine Exterior (garden): Left chest", "Herbs"},
        {"Lake Shrine Interior (1F): Chest inside archery trial room", "Magic Elixyr"},
    };
    return sources;
}

const std::vector<std::string>& fixture_sources_without_progression() {
    static const std::vector<std::string> sources{
        "Inoa: Chest in Lutas's house",
        "Overworld C4: Chest near Merrick's shop",
        "Overworld B3: Chest under the bridge",
    };
    return sources;
}

std::vector<std::string> settings_source_faults(const std::vector<std::string>& switches, uint32_t seed) {
    FixtureRun run(switches, seed, preset_folder().path());
    // A failure while reading the settings is returned as the only fault; no placement runs.
    if (!run.failure.empty()) return {run.failure};
    // The preparation set the money values; the guard puts the defaults back.
    const MoneyValuesGuard money(run.reader.settings.moneyDrops ? 0 : 1, run.reader.settings.startingGold);
    World& world = run.reader.world;
    ItemRandomizer randomizer(world, run.reader.items, run.reader.settings, run.out);
    const std::string failure = message_of([&] { randomizer.randomize(); });
    // An error that stops the placement is likewise the only fault.
    if (!failure.empty()) return {failure};

    std::vector<std::string> faults;
    for (const auto& [name, item] : fixed_fixture_sources()) {
        const ItemSource* source = world.item_source(name);
        // A fixed source left empty is reported as holding "no item" instead of being skipped.
        const std::string held = source->item == nullptr ? "no item" : source->item->name;
        if (held != item) faults.push_back(name + " holds " + held);
    }
    // Each source that took a key item is checked against every barred name; a match means the
    // placement ignored the bar.
    for (const ItemSource* source : randomizer.key_item_sources()) {
        for (const std::string& name : fixture_sources_without_progression()) {
            if (source == world.item_source(name)) faults.push_back(name + " took the key item " + source->item->name);
        }
    }
    return faults;
}

}  // namespace kelmora::testing
