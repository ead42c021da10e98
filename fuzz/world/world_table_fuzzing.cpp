#include "world/world_table_fuzzing.hpp"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/randomizer_settings.hpp"
#include "support/clear_errors.hpp"
#include "support/scratch_folder.hpp"
#include "world/embedded_table.hpp"
#include "world/item_table.hpp"
#include "world/logic_graph.hpp"
#include "world/world.hpp"
#include "world/world_tables.hpp"

namespace {

void write_out(const kelmora::World& world) {
    for (const auto& [id, node] : world.nodes) node->to_json().dump();
    for (const auto& path : world.paths) path->to_json().dump();
    for (const auto& region : world.regions) region->to_json().dump();
    for (const auto& source : world.itemSources) source->to_json().dump();
    for (const auto& [key, hint] : world.hintSources) hint->to_json().dump();
    world.spoiler_to_json().dump();
    kelmora::write_logic_graph(world, fuzz::scratch_folder() / "logic.dot");
}

}  // namespace

namespace fuzz {

int fuzz_world_table(std::string_view table, const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Text that is no JSON ends in the parser's error wherever the table is
    // read; the tables read before it would only slow the search down.
    if (!nlohmann::ordered_json::accept(input)) return 0;
    // The compiled-in table of that name, or the input for the fuzzed one.
    const auto text = [&](std::string_view name) { return name == table ? input : kelmora::embedded_table_text(name); };
    result_or_clear_error([&] {
        const kelmora::ItemTable items(text("items.json"));
        for (const kelmora::Item& item : items.items) {
            item.to_json().dump();
            item.gilder_value();
        }
        const kelmora::WorldTables tables{text("world_node.json"), text("world_region.json"), text("world_path.json"),
                                          text("item_sources.json"), text("hint_sources.json")};
        kelmora::World world(items, tables);
        if (table == "door_extra_requirements.json") {
            kelmora::RandomizerSettings settings;
            world.randomize_doors_and_warps(settings, items, input);
        }
        write_out(world);
    });
    return 0;
}

}  // namespace fuzz
