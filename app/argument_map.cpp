/*
 * Turns command-line words into a map from lower-cased key to value. parse fills the map, and get,
 * has, get_int and get_flag only look keys up in it. Keys passed to the getters are not
 * lower-cased, so callers must pass them in lower case.
 */
#include "app/argument_map.hpp"

#include "base/leading_integer.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

void ArgumentMap::parse(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Words without a leading "--" are skipped, such as a lone "-x" or "--" alone. argv[0] is
        // never read because i starts at 1.
        if (argument.size() < 2 || argument[0] != '-' || argument[1] != '-') continue;
        const std::string body = argument.substr(2);
        const std::size_t equals = body.find('=');
        if (equals == std::string::npos) {
            // A bare "--Fast" stores "fast" with an empty value, which get_flag reads as true.
            values_[classic_lower(body)] = "";
        } else {
            // Only the key is lower-cased, and the split is at the first "=": "--Seed=a=B" stores
            // "seed" with the value "a=B".
            values_[classic_lower(body.substr(0, equals))] = body.substr(equals + 1);
        }
    }
}

std::string ArgumentMap::get(const std::string& key, const std::string& default_value) const {
    auto it = values_.find(key);
    return it == values_.end() ? default_value : it->second;
}

bool ArgumentMap::has(const std::string& key) const {
    return values_.count(key) != 0 || values_.count("no" + key) != 0;
}

int32_t ArgumentMap::get_int(const std::string& key, int32_t default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    return leading_int32(it->second).value_or(default_value);
}

bool ArgumentMap::get_flag(const std::string& key, bool default_value) const {
    // The "no" form wins over any value whatever the order, so "--fast=true --nofast" gives false.
    if (values_.count("no" + key) != 0) return false;
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    return classic_lower(it->second) != "false";
}

}  // namespace kelmora
