// A placement file: member names (or array positions) naming item sources,
// values naming items, applied to a fresh world whose spoiler is then
// written.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/randomize_world.hpp"
#include "support/clear_errors.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const kelmora::ItemTable items;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kelmora::World world(items);
    fuzz::result_or_clear_error([&] {
        kelmora::apply_placements(nlohmann::ordered_json::parse(text, nullptr, true, false), world, items);
        world.spoiler_to_json().dump();
    });
    return 0;
}
