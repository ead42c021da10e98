#include "base/json_number.hpp"

#include <cmath>
#include <string>

namespace kelmora {

namespace {

constexpr double TWO_POW_63 = 9223372036854775808.0;
constexpr double TWO_POW_64 = 18446744073709551616.0;

}  // namespace

uint64_t low_bits_of_whole_part(double number) {
    if (!std::isfinite(number)) return 0;
    // A double converts to an integer only when the integer can hold it, so
    // the whole part is first brought into the range of int64_t without
    // changing its low 64 bits; fmod is exact.
    double whole = std::fmod(std::trunc(number), TWO_POW_64);
    if (whole >= TWO_POW_63) whole -= TWO_POW_64;
    if (whole < -TWO_POW_63) whole += TWO_POW_64;
    return static_cast<uint64_t>(static_cast<int64_t>(whole));
}

std::optional<int64_t> json_integer_in_range(const nlohmann::ordered_json& value, int64_t min, int64_t max) {
    int64_t number = 0;
    if (value.is_number_unsigned()) {
        const auto unsigned_number = value.get<uint64_t>();
        if (unsigned_number > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        number = static_cast<int64_t>(unsigned_number);
    } else if (value.is_number_integer()) {
        number = value.get<int64_t>();
    } else if (value.is_number_float()) {
        // Compared as a double first: only a whole part inside int64_t
        // converts (a NaN fails every comparison).
        const double whole = std::trunc(value.get<double>());
        if (!(whole >= -TWO_POW_63 && whole < TWO_POW_63)) return std::nullopt;
        number = static_cast<int64_t>(whole);
    } else {
        throw nlohmann::ordered_json::type_error::create(
            302, "type must be number, but is " + std::string(value.type_name()), &value);
    }
    if (number < min || number > max) return std::nullopt;
    return number;
}

}  // namespace kelmora
