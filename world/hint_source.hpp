#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace kelmora {

class World;
class WorldNode;

// A character or place that speaks a hint. Nothing derives from it.
class HintSource final {
public:
    // A new hint source read from its JSON object: "name", "nodeId", "text".
    static std::unique_ptr<HintSource> from_json(const nlohmann::ordered_json& json, const World& world);

    // "name", "nodeId" when a node is set, "text".
    virtual nlohmann::ordered_json to_json() const;

    std::string name;
    WorldNode* node = nullptr;  // where the hint is heard; not owned, may be null
    std::string text;
};

}  // namespace kelmora
