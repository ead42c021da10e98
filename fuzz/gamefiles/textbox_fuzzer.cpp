// Dialogue text word-wrapped into the game's text boxes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "gamefiles/textbox.hpp"
#include "support/clear_errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    kelmora::Textbox box(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::result_or_clear_error([&] { box.format(); });
    return 0;
}
