#include "base/json_number.hpp"

#include <cmath>

namespace kelmora {

uint64_t low_bits_of_whole_part(double number) {
    if (!std::isfinite(number)) return 0;
    // A double converts to an integer only when the integer can hold it, so
    // the whole part is first brought into the range of int64_t without
    // changing its low 64 bits; fmod is exact.
    constexpr double TWO_POW_63 = 9223372036854775808.0;
    constexpr double TWO_POW_64 = 18446744073709551616.0;
    double whole = std::fmod(std::trunc(number), TWO_POW_64);
    if (whole >= TWO_POW_63) whole -= TWO_POW_64;
    if (whole < -TWO_POW_63) whole += TWO_POW_64;
    return static_cast<uint64_t>(static_cast<int64_t>(whole));
}

}  // namespace kelmora
