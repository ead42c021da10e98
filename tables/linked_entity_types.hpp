#pragma once

#include <cstdint>
#include <map>

namespace kelmora {

// Entity type -> partner type: the 14 boss types that take their partner's
// random stat entry and hue. Built on the first call and kept until exit.
using LinkedEntityTypes = std::map<uint32_t, uint32_t>;
const LinkedEntityTypes& linked_entity_types();

}  // namespace kelmora
