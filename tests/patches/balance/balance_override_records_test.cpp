/*
 * Tests validate_balance_overrides, which checks a JSON list of balance overrides, and
 * json_int_in_range, which reads a bounded integer from JSON. Each case is a name, an input and
 * the expected message, where an empty message means the input is accepted. check turns a
 * RandomizerException into its message, so each case compares one string. The cases pin down
 * limits (512 records, entry 0..511, bytes 0..255, 11 damage responses, 120 attacks) and which
 * fault is reported first when an input has several.
 */
#include "patches/balance/balance_override_records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;

// Returns the message of the RandomizerException thrown, or an empty string when validation
// passes; any other exception type leaves the test.
std::string check(const ordered_json& overrides) {
    try {
        validate_balance_overrides(overrides);
    } catch (const RandomizerException& e) {
        return e.what();
    }
    return "";
}

ordered_json parse(const std::string& text) { return ordered_json::parse(text); }

// An array of count ones, for testing the length rule of damageResponses.
ordered_json damage(std::size_t count) { return ordered_json(std::vector<int>(count, 1)); }

TEST(BalanceOverrideRecords, Cases) {
    struct Case {
        std::string name;
        ordered_json overrides;
        std::string message;  // empty: passes
    };
    // 121 valid attacks, one more than the most accepted; erasing the last one gives 120.
    ordered_json attacks121 = ordered_json::array();
    for (int i = 0; i < 121; ++i) attacks121.push_back({{"attribute", 1}, {"power", 2}});
    ordered_json attacks120 = attacks121;
    attacks120.erase(attacks120.size() - 1);
    ordered_json records512 = ordered_json::array();
    // 512 records with entries 0 to 511, all different and with the default tier.
    for (int i = 0; i < 512; ++i) records512.push_back({{"entry", i}, {"maxHp", 1}});
    ordered_json records513 = records512;
    // Entry 0 with tier 1 is no duplicate of entry 0 with the default tier, so the 513-record case
    // fails on the count alone.
    records513.push_back({{"entry", 0}, {"tier", 1}, {"maxHp", 1}});

    const std::string range255 = "Balance override requires an integer in range 0..255";
    const std::string range511 = "Balance override requires an integer in range 0..511";
    const std::string not_array = "balanceOverrides must be an array of at most 512 records";

    // Fields are checked in key order, which ordered_json keeps as written: in "key order decides"
    // maxHp 300 fails before the unknown key is reached. Duplicates are found before field values,
    // so maxHp 999 is never reported. A float such as 2.0, a boolean and a string entry all fail
    // the range check rather than counting as integers.
    const std::vector<Case> cases = {
        {"empty array", ordered_json::array(), ""},
        {"object", ordered_json::object(), not_array},
        {"number", 5, not_array},
        {"null", nullptr, not_array},
        {"512 records", records512, ""},
        {"513 records", records513, not_array},
        {"element not an object", parse("[5]"), "Balance override requires entry"},
        {"no entry", parse(R"([{"maxHp": 3}])"), "Balance override requires entry"},
        {"entry 511", parse(R"([{"entry": 511, "maxHp": 3}])"), ""},
        {"entry 512", parse(R"([{"entry": 512, "maxHp": 3}])"), range511},
        {"entry negative", parse(R"([{"entry": -1, "maxHp": 3}])"), range511},
        {"entry string", parse(R"([{"entry": "1", "maxHp": 3}])"), range511},
        {"tier 256", parse(R"([{"entry": 1, "tier": 256, "maxHp": 3}])"), range255},
        {"duplicate", parse(R"([{"entry": 1, "maxHp": 3}, {"entry": 1, "tier": 0, "maxHp": 4}])"),
         "Duplicate balance entry/tier override"},
        {"different entries", parse(R"([{"entry": 1, "maxHp": 3}, {"entry": 2, "maxHp": 4}])"), ""},
        {"same entry, other tier", parse(R"([{"entry": 1, "maxHp": 3}, {"entry": 1, "tier": 1, "maxHp": 4}])"), ""},
        {"only entry", parse(R"([{"entry": 1}])"), "Balance override has no changed fields"},
        {"only entry and tier", parse(R"([{"entry": 1, "tier": 2}])"), "Balance override has no changed fields"},
        {"empty attacks", parse(R"([{"entry": 1, "attacks": []}])"), ""},
        {"maxHp float", parse(R"([{"entry": 1, "maxHp": 2.0}])"), range255},
        {"maxHp negative", parse(R"([{"entry": 1, "maxHp": -1}])"), range255},
        {"maxHp boolean", parse(R"([{"entry": 1, "maxHp": true}])"), range255},
        {"maxHp 255", parse(R"([{"entry": 1, "maxHp": 255}])"), ""},
        {"damage 11", ordered_json::array({{{"entry", 1}, {"damageResponses", damage(11)}}}), ""},
        {"damage 10", ordered_json::array({{{"entry", 1}, {"damageResponses", damage(10)}}}),
         "damageResponses requires exactly 11 bytes"},
        {"damage 12", ordered_json::array({{{"entry", 1}, {"damageResponses", damage(12)}}}),
         "damageResponses requires exactly 11 bytes"},
        {"damage not array", parse(R"([{"entry": 1, "damageResponses": 3}])"),
         "damageResponses requires exactly 11 bytes"},
        {"damage element 256", parse(R"([{"entry": 1, "damageResponses": [1,1,1,1,1,1,1,1,1,1,256]}])"), range255},
        {"attacks 120", ordered_json::array({{{"entry", 1}, {"attacks", attacks120}}}), ""},
        {"attacks 121", ordered_json::array({{{"entry", 1}, {"attacks", attacks121}}}), "attacks must be an array"},
        {"attacks not array", parse(R"([{"entry": 1, "attacks": {}}])"), "attacks must be an array"},
        {"attack third member", parse(R"([{"entry": 1, "attacks": [{"attribute": 1, "power": 2, "x": 3}]}])"),
         "Each attack requires attribute and power"},
        {"attack missing power", parse(R"([{"entry": 1, "attacks": [{"attribute": 1, "x": 3}]}])"),
         "Each attack requires attribute and power"},
        {"attack not object", parse(R"([{"entry": 1, "attacks": [7]}])"), "Each attack requires attribute and power"},
        {"attack attribute first", parse(R"([{"entry": 1, "attacks": [{"power": 300, "attribute": -1}]}])"),
         range255},
        {"unknown key with valid field", parse(R"([{"entry": 1, "maxHp": 3, "speed": 4}])"),
         "Unknown balance field: speed"},
        {"unknown key before field", parse(R"([{"entry": 1, "speed": 4, "maxHp": 300}])"),
         "Unknown balance field: speed"},
        {"key order decides", parse(R"([{"entry": 1, "maxHp": 300, "speed": 4}])"), range255},
        {"duplicate before field checks", parse(R"([{"entry": 1, "maxHp": 1}, {"entry": 1, "maxHp": 999}])"),
         "Duplicate balance entry/tier override"},
    };
    // Streams each case's name, so a failing comparison shows which case it was.
    for (const Case& c : cases) EXPECT_EQ(check(c.overrides), c.message) << c.name;
}

// The value is accepted when it is an integer from 0 to the given maximum inclusive, whether
// stored as signed or unsigned.
TEST(BalanceOverrideRecords, JsonIntInRange) {
    EXPECT_EQ(json_int_in_range(ordered_json(0), 255), 0);
    EXPECT_EQ(json_int_in_range(ordered_json(511u), 511), 511);
    EXPECT_EQ(json_int_in_range(ordered_json(int64_t{7}), 7), 7);
    EXPECT_THROW(json_int_in_range(ordered_json(8), 7), RandomizerException);
    // 2 to the 40th would be 0 if cut to its low eight bits, which is in range; the throw shows
    // the full value is compared.
    EXPECT_THROW(json_int_in_range(ordered_json(uint64_t{1} << 40), 255), RandomizerException);
    // A float that holds an integral value is still refused.
    EXPECT_THROW(json_int_in_range(ordered_json(1.0), 255), RandomizerException);
    EXPECT_THROW(json_int_in_range(ordered_json(nullptr), 255), RandomizerException);
}

}  // namespace
}  // namespace kelmora
