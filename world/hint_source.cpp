/*
 * Reads and writes a HintSource as a JSON object, resolving its node by id through World::node.
 */
#include "world/hint_source.hpp"

#include "world/json_records.hpp"
#include "world/world.hpp"
#include "world/world_node.hpp"

namespace kelmora {

std::unique_ptr<HintSource> HintSource::from_json(const nlohmann::ordered_json& json, const World& world) {
    auto hint = std::make_unique<HintSource>();
    // Keys may come in any order. A missing key leaves its default, and any other key goes to
    // throw_unknown_key.
    for (const auto& [key, value] : json.items()) {
        if (key == "name") {
            hint->name = value.get<std::string>();
        } else if (key == "nodeId") {
            hint->node = world.node(value.get<std::string>());
        } else if (key == "text") {
            hint->text = value.get<std::string>();
        } else {
            throw_unknown_key(key, "HintSource");
        }
    }
    return hint;
}

nlohmann::ordered_json HintSource::to_json() const {
    nlohmann::ordered_json json;
    json["name"] = name;
    // Leaving out a null node means from_json never looks up an id for it.
    if (node != nullptr) json["nodeId"] = node->id;
    json["text"] = text;
    return json;
}

}  // namespace kelmora
