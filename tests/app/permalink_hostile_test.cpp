// Permalinks come from other players: whatever text arrives, reading it ends
// in a settings record or one clear error.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "base/randomizer_settings.hpp"

namespace kelmora {
namespace {

const std::string MALFORMED =
    "This permalink is malformed, please make sure you copied the full permalink string.";
const std::string CLASSIC_STREAM = "GgQCAAHsKiBeX///////////////gA==";

// What reading a text ends in: "" for a record, otherwise the error text.
// Anything but the randomizer's own errors and JSON errors fails the test.
std::string outcome(std::string text) {
    RandomizerSettings settings;
    try {
        settings.apply_permalink(text);
    } catch (const RandomizerException& e) {
        return e.what();
    } catch (const nlohmann::json::parse_error& e) {
        return e.what();
    }
    return "";
}

// A fixed sequence of pseudo-random numbers, the same in every run.
class TestNumbers {
public:
    uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }

private:
    uint64_t state_ = 0x5EED;
};

std::string settings_with_balance_permalink() {
    RandomizerSettings settings;
    settings.seed = 0x12345678;
    settings.dreamDungeonMode = true;
    settings.enemyRandomization = ENEMIES_SWITCH;
    settings.randomStats = RANDOM_STATS_BOTH;
    settings.statTypes = STAT_TYPE_SPD;
    settings.startingInventory = {17, 25, 3};
    settings.fixedItemSources = {{12, 40}, {700, 2}};
    settings.itemSourcesWithoutProgression = {5, 6};
    settings.balanceOverrides = nlohmann::ordered_json::parse(R"([{"entry":4,"tier":1,"maxHp":90}])");
    return settings.to_permalink();
}

TEST(PermalinkHostile, KnownTexts) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a/", MALFORMED},
        {"a$/", MALFORMED},
        {"E/", MALFORMED},
        {"a", MALFORMED},
        {"/", MALFORMED},
        {"   ", MALFORMED},
        {"a~/", MALFORMED},
        {"a~9" + CLASSIC_STREAM + "/", MALFORMED},
        {"a@" + CLASSIC_STREAM + "/", MALFORMED},
        {"a" + CLASSIC_STREAM.substr(0, 8) + "/", MALFORMED},
        {"aAAAAAAAAAAAAAAAAAAAAAAA/", "Cannot read more than 32 bits using Bitstream"},
        {std::string("a\0/", 3), MALFORMED},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.error) << c.text;
}

TEST(PermalinkHostile, EveryCutOfValidTexts) {
    for (const std::string& permalink : {"a" + CLASSIC_STREAM + "/", settings_with_balance_permalink()}) {
        ASSERT_EQ(outcome(permalink), "");
        // Without its "=" padding the text still holds every bit of the stream.
        std::string body = permalink.substr(0, permalink.size() - 1);
        while (body.back() == '=') body.pop_back();
        EXPECT_EQ(outcome(body + "/"), "");
        for (std::size_t length = 0; length < body.size(); ++length) {
            const std::string cut = body.substr(0, length) + "/";
            const std::string error = outcome(cut);
            EXPECT_NE(error, "") << cut;
        }
    }
}

TEST(PermalinkHostile, EveryCharacterChanged) {
    const std::string permalink = settings_with_balance_permalink();
    const std::string replacements = "A/+=0z~!^-*%&#@$ .\xFF";
    for (std::size_t i = 0; i < permalink.size(); ++i) {
        for (char replacement : replacements) {
            std::string changed = permalink;
            changed[i] = replacement;
            outcome(changed);  // any ending but a crash
        }
    }
}

TEST(PermalinkHostile, RandomTexts) {
    TestNumbers numbers;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const uint32_t length = numbers.next() % 80;
        if (i % 2 == 0) {
            // Any bytes at all.
            for (uint32_t j = 0; j < length; ++j) text.push_back(static_cast<char>(numbers.next() & 0xFF));
        } else {
            // A letter and base64 characters, so that the stream is read.
            text.push_back("abdeABDE"[numbers.next() % 8]);
            for (uint32_t j = 0; j < length; ++j) text.push_back(alphabet[numbers.next() % alphabet.size()]);
            text.push_back('/');
        }
        outcome(text);  // any ending but a crash
    }
}

}  // namespace
}  // namespace kelmora
