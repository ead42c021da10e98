#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kelmora {

// The command-line options: "--key" or "--key=value", keys lower-cased,
// a later duplicate replacing an earlier one.
class ArgumentMap {
public:
    ArgumentMap() = default;
    ArgumentMap(int argc, const char* const* argv) { parse(argc, argv); }

    void parse(int argc, const char* const* argv);

    // The value of the key, or the default when it is absent.
    std::string get(const std::string& key, const std::string& default_value = "") const;
    // True when the key or the key with "no" in front of it is present.
    bool has(const std::string& key) const;
    // The value read as a decimal integer (leading blanks, a sign, digits;
    // the rest ignored); the default when absent, unreadable or out of range.
    int32_t get_int(const std::string& key, int32_t default_value) const;
    // False for the "no" form or the value "false" in any case; the default
    // when absent; true otherwise.
    bool get_flag(const std::string& key, bool default_value) const;

    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace kelmora
