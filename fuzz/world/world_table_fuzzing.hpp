#pragma once

// One table of the world read from the input in place of the compiled-in
// table of that name, the others being the fixture world's; what reads is
// then written back out: every record's JSON, the spoiler and the logic
// graph. The door extra requirements are read by the random doors of the
// fixture world.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

int fuzz_world_table(std::string_view table, const uint8_t* data, std::size_t size);

}  // namespace fuzz
