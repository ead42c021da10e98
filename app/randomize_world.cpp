/*
 * Builds the log of one generation and drives the item placement. Settings entries and the enemy
 * plan go into the log first. Then ItemRandomizer places the items, a placements file may override
 * sources, and hints are generated after those overrides. Spoiler entries and the playthrough are
 * added last. enemy_plan_by_map and enemy_type_mapping shape the enemy plan for the log, and
 * apply_placements writes a JSON placement document into the world.
 */
#include "app/randomize_world.hpp"

#include <optional>
#include <map>
#include <ostream>
#include <string>

#include "app/argument_map.hpp"
#include "app/enemy_type_name.hpp"
#include "app/file_warning.hpp"
#include "base/randomizer_exception.hpp"
#include "base/randomizer_settings.hpp"
#include "base/read_file.hpp"
#include "base/write_json_file.hpp"
#include "world/hash_sentence.hpp"
#include "world/item_randomizer.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

nlohmann::ordered_json enemy_plan_by_map(const std::vector<EnemyReplacement>& plan) {
    nlohmann::ordered_json by_map = nlohmann::ordered_json::object();
    for (const EnemyReplacement& entry : plan) {
        // Unchanged spawns are skipped, so a plan without changes gives an empty object. Example:
        // map 3, entity 12, type A becoming B adds "#12 A -> B" to the array of "Map 3".
        if (entry.newType == entry.stockType) continue;
        by_map["Map " + std::to_string(entry.map)].push_back(
            "#" + std::to_string(entry.entityIndex) + " " + std::string(enemy_type_name(entry.stockType)) + " -> " +
            std::string(enemy_type_name(entry.newType)));
    }
    return by_map;
}

nlohmann::ordered_json enemy_type_mapping(const std::vector<EnemyReplacement>& plan) {
    std::map<uint16_t, uint16_t> replaced_by;
    for (const EnemyReplacement& entry : plan) {
        // The std::map orders the stock types ascending for the output. A later entry of the same
        // stock type overwrites the earlier one.
        if (entry.newType != entry.stockType) replaced_by[entry.stockType] = entry.newType;
    }
    nlohmann::ordered_json mapping = nlohmann::ordered_json::object();
    for (const auto& [stock, replacement] : replaced_by) {
        mapping[std::string(enemy_type_name(stock))] = std::string(enemy_type_name(replacement));
    }
    return mapping;
}

void apply_placements(const nlohmann::ordered_json& placements, const World& world, const ItemTable& items) {
    // Each member's key names an item source and its string value names the item. For an array,
    // items() yields the index as the key.
    for (const auto& entry : placements.items()) {
        ItemSource* source = world.item_source(entry.key());
        source->set_item(&items.item_by_name(entry.value().get<std::string>()));
    }
}

namespace {

nlohmann::ordered_json read_placements_file(const std::string& path) {
    const std::optional<std::string> text = read_whole_file(path);
    if (!text) throw RandomizerException("Could not open placements file");
    // Malformed JSON throws the library's parse error; comments are not allowed here, unlike in
    // presets.
    return nlohmann::ordered_json::parse(*text, nullptr, true, false);
}

}  // namespace

nlohmann::ordered_json randomize_world(World& world, const ItemTable& items, const RandomizerSettings& settings,
                                       const ArgumentMap& arguments, std::ostream& out,
                                       const CrashDump& crash_dump) {
    nlohmann::ordered_json log = nlohmann::ordered_json::object();
    log["permalink"] = settings.to_permalink();
    log["hashSentence"] = make_hash_sentence(settings);
    // The settings members are merged after the permalink and the hash sentence, so they follow
    // those two in the ordered log.
    log.merge_patch(settings.to_json(items, world));
    if (settings.randomDoors) log["doors"] = world.doorsData;
    if (settings.enemyRandomization != ENEMIES_OFF && settings.allowSpoilerLog) {
        log["enemies"] = enemy_plan_by_map(randomize_enemies(settings.seed, settings.enemyRandomization));
        if (settings.enemyRandomization == ENEMIES_SWAP) {
            // The plan is computed again from the same seed and mode to build the type mapping.
            log["enemyTypes"] = enemy_type_mapping(randomize_enemies(settings.seed, settings.enemyRandomization));
        }
    }

    out << "\nRandomizing world...\n";
    ItemRandomizer randomizer(world, items, settings, out);
    randomizer.randomize(crash_dump);

    // Overrides replace what the randomizer placed, and they come before the hints and the spoiler
    // entries are made.
    if (arguments.has("placements")) {
        apply_placements(read_placements_file(arguments.get("placements", "")), world, items);
    }
    randomizer.generate_hints();

    if (settings.allowSpoilerLog) {
        log.merge_patch(world.spoiler_to_json());
        log["playthrough"] = randomizer.playthrough_to_json();
        const std::string debug_log_path = arguments.get("debuglog", "");
        // An unwritable solver log only prints a warning, and the log is still returned.
        if (!debug_log_path.empty()) {
            const FileWrite debug_log = write_json_file(randomizer.solver_log(), debug_log_path);
            if (!debug_log.written()) out << file_warning("solver log", debug_log_path, debug_log);
        }
    }
    return log;
}

}  // namespace kelmora
