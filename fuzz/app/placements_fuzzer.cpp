// A placement file: member names (or array positions) naming item sources,
// values naming items, applied to the world whose spoiler is then written.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "app/randomize_world.hpp"
#include "support/clear_errors.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const kelmora::ItemTable items;
    static const kelmora::World world(items);
    // Placements change only the items of the sources, put back afterwards.
    static const std::vector<const kelmora::Item*> stock = [] {
        std::vector<const kelmora::Item*> placed;
        for (const auto& source : world.itemSources) placed.push_back(source->item);
        return placed;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::result_or_clear_error([&] {
        kelmora::apply_placements(nlohmann::ordered_json::parse(text, nullptr, true, false), world, items);
        world.spoiler_to_json().dump();
    });
    for (std::size_t i = 0; i < stock.size(); ++i) world.itemSources[i]->set_item(stock[i]);
    return 0;
}
