/*
 * Appends each text in turn, putting the separator before every text except the first.
 */
#include "world/join_strings.hpp"

namespace kelmora {

std::string join_strings(const std::vector<std::string>& texts, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) joined += separator;
        joined += texts[i];
    }
    return joined;
}

}  // namespace kelmora
