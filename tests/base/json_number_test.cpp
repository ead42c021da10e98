/*
 * Checks that json_integer_in_range turns a JSON number into an int64_t only when its whole part
 * lies in the given range, and that any value that is not a number throws the library's own type
 * error.
 */
#include "base/json_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace kelmora {
namespace {

using nlohmann::ordered_json;

// Fractions are cut toward zero before the range is checked: -0.5 becomes 0 and passes a range
// starting at 0, and 255.5 becomes 255 and passes a range ending at 255, while 256.0 fails.
TEST(JsonIntegerInRange, WholeNumbersInsideTheRangeOnly) {
    struct Case {
        ordered_json value;
        int64_t min;
        int64_t max;
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        {ordered_json::parse("3"), 1, 3, 3},
        {ordered_json::parse("4"), 1, 3, std::nullopt},
        {ordered_json::parse("0"), 1, 3, std::nullopt},
        {ordered_json::parse("-1"), 0, 255, std::nullopt},
        {ordered_json::parse("2.9"), 0, 255, 2},
        {ordered_json::parse("-2.9"), -5, 5, -2},
        {ordered_json::parse("-0.5"), 0, 255, 0},
        {ordered_json::parse("255.5"), 0, 255, 255},
        {ordered_json::parse("256.0"), 0, 255, std::nullopt},
        // The largest and smallest numbers the library holds, each way.
        {ordered_json::parse("18446744073709551615"), 0, INT64_MAX, std::nullopt},
        {ordered_json::parse("9223372036854775807"), 0, INT64_MAX, INT64_MAX},
        {ordered_json::parse("-9223372036854775808"), INT64_MIN, 0, INT64_MIN},
        // 2^63 as a double: just outside int64_t, so it must not be converted.
        {ordered_json::parse("9223372036854775807.0"), INT64_MIN, INT64_MAX, std::nullopt},
        {ordered_json::parse("-9.3e18"), INT64_MIN, INT64_MAX, std::nullopt},
        {ordered_json::parse("1e308"), INT64_MIN, INT64_MAX, std::nullopt},
        {ordered_json(std::nan("")), INT64_MIN, INT64_MAX, std::nullopt},
        {ordered_json(INFINITY), INT64_MIN, INT64_MAX, std::nullopt},
    };
    // The rows carry no names, so the dumped value names a failing case.
    for (const Case& c : cases) EXPECT_EQ(json_integer_in_range(c.value, c.min, c.max), c.expected) << c.value.dump();
}

TEST(JsonIntegerInRange, OtherTypesFailWithTheLibrarysTypeError) {
    for (const char* text : {R"("1")", "true", "null", "[1]", "{}"}) {
        const ordered_json value = ordered_json::parse(text);
        try {
            json_integer_in_range(value, 0, 10);
            // Reaching this line means a string, boolean, null, array or object was accepted
            // instead of throwing.
            ADD_FAILURE() << text;
        } catch (const ordered_json::type_error& e) {
            // The expected text is the library's message for error 302 with the value's type name,
            // so the exception must pass through unchanged.
            EXPECT_EQ(std::string(e.what()),
                      "[json.exception.type_error.302] type must be number, but is " + std::string(value.type_name()));
        }
    }
}

}  // namespace
}  // namespace kelmora
