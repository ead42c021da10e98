#include "world/item.hpp"
#include "world/world.hpp"

namespace kelmora {

nlohmann::ordered_json World::spoiler_to_json() const {
    nlohmann::ordered_json spoiler = nlohmann::ordered_json::object();
    for (const auto& [key, hint] : hintSources) spoiler["hints"][hint->name] = hint->text;
    for (const auto& region : regions) {
        for (const WorldNode* node : region->nodes) {
            for (const ItemSource* source : node->itemSources) {
                nlohmann::ordered_json& held = spoiler["itemSources"][region->name][source->display_name()];
                if (source->item != nullptr) held = source->item->name;
            }
        }
    }
    return spoiler;
}

}  // namespace kelmora
