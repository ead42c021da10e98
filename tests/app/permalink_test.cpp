/*
 * Tests how RandomizerSettings writes itself as permalink text and reads that text back. A
 * permalink is a letter, then optional groups of a sign and one character, then a base64
 * bitstream, then a closing slash. The letter varies with mode and balance data, and its upper
 * case means instant text ('a', 'b', 'd', 'e'). Tests pin exact texts for fixed records,
 * round-trip records through read_permalink and compare them with with_fields_not_carried, and
 * check the errors permalink_error collects. HandmadeStream builds bitstreams by hand to reach
 * versions, lists and balance texts that to_permalink does not write.
 */
#include "app/permalink.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/base64.hpp"
#include "base/randomizer_exception.hpp"
#include "base/randomizer_settings.hpp"
#include "support/settings_comparison.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;

// Every structural error below is expected to carry exactly this message, compared as whole text.
const std::string MALFORMED =
    "This permalink is malformed, please make sure you copied the full permalink string.";
// This is the letter 'a', then CLASSIC_STREAM, then the slash; other tests splice groups between
// the letter and the stream.
const std::string CLASSIC_PERMALINK = "aGgQCAAHsKiBeX///////////////gA==/";
const std::string CLASSIC_STREAM = "GgQCAAHsKiBeX///////////////gA==";

// The seed 258 matters: HandmadeStream writes the same seed, so hand-built streams differ from
// CLASSIC_STREAM only where a test changes them.
RandomizerSettings classic_record() {
    RandomizerSettings settings;
    settings.seed = 258;
    return settings;
}

// Sets a field behind each group, so the written text carries every group (see
// NightmareRecordWithEveryGroup).
RandomizerSettings nightmare_record() {
    RandomizerSettings settings = classic_record();
    settings.dreamDungeonMode = true;
    settings.instantText = true;
    settings.enemyRandomization = ENEMIES_SWAP;
    settings.removeDreamCutscenes = true;
    settings.olenDream = false;
    settings.removeArmor = true;
    settings.armorStrength = ARMOR_QUARTER;
    settings.randomStats = RANDOM_STATS_BOSSES;
    settings.statChanges = true;
    settings.statTypes = STAT_TYPE_HP | STAT_TYPE_SPD;
    settings.dreamPriority = DREAM_PRIORITY_LOW;
    settings.randomDoors = true;
    return settings;
}

// The fields a permalink does not carry, copied from the record that reads it.
RandomizerSettings with_fields_not_carried(RandomizerSettings settings) {
    // The reader starts from settings_off_defaults, as read_permalink does, so after a read these
    // four fields hold the reader's values whatever the original had.
    const RandomizerSettings reader = settings_off_defaults();
    settings.fastLoads = reader.fastLoads;
    settings.statColors = reader.statColors;
    settings.moneyDrops = reader.moneyDrops;
    settings.itemGilderValues = reader.itemGilderValues;
    return settings;
}

// Takes the text by value because apply_permalink trims it and removes groups from the string it
// is given.
RandomizerSettings read_permalink(std::string text) {
    RandomizerSettings settings = settings_off_defaults();
    settings.apply_permalink(text);
    return settings;
}

// Returns the empty string when the text reads without a throw, otherwise the exception's message.
std::string permalink_error(std::string text) {
    RandomizerSettings settings = settings_off_defaults();
    try {
        settings.apply_permalink(text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// A stream written item by item, for streams that to_permalink never writes.
struct HandmadeStream {
    // Written as a Golomb number; VersionLowByteMustBeTwelve varies it.
    uint32_t version = PERMALINK_VERSION;
    // The Golomb numbers of the three lists, counts included.
    std::vector<uint32_t> lists = {0, 0, 2, ITEM_ID_CLOTH_ARMOR, ITEM_ID_SHORT_BOOTS};
    // Null writes no balance text; when set, the caller must pass a letter that announces balance
    // data ('b' or 'e').
    const char* balance_text = nullptr;

    // Writes the fields in the order the reader takes them: version, the 32-bit seed, seven flag
    // bits, six numbers, one number per item, the lists, then any balance text.
    std::string permalink(char letter) const {
        BitstreamWriter writer;
        writer.write_golomb(version);
        writer.write_u32(258);
        for (int i = 0; i < 7; ++i) writer.write_bit(true);
        for (uint32_t number : {20, 7, 10, 0, 0, 4}) writer.write_golomb(number);
        for (std::size_t i = 0; i < ITEM_COUNT; ++i) writer.write_golomb(1);
        for (uint32_t number : lists) writer.write_golomb(number);
        if (balance_text != nullptr) writer.write_string(balance_text);
        // No groups are written, so the letter is followed directly by the stream.
        return std::string(1, letter) + base64_encode(writer.bytes()) + "/";
    }
};

TEST(Permalink, ClassicRecord) {
    const std::string permalink = classic_record().to_permalink();
    EXPECT_EQ(permalink, CLASSIC_PERMALINK);

    // The decoded stream is pinned byte for byte, so a change in field order or coding fails here
    // as well as in the text.
    std::vector<uint8_t> expected = {0x1A, 0x04, 0x02, 0x00, 0x01, 0xEC, 0x2A, 0x20, 0x5E, 0x5F};
    expected.insert(expected.end(), 11, 0xFF);
    expected.push_back(0x80);
    EXPECT_EQ(base64_decode(CLASSIC_STREAM), expected);
}

TEST(Permalink, NightmareRecordWithEveryGroup) {
    // The groups sit between the letter and the stream in a fixed order, and 'D' is upper case
    // because instantText is set.
    EXPECT_EQ(nightmare_record().to_permalink(), "D~3!^-*2%5&5@1$" + CLASSIC_STREAM + "/");
}

TEST(Permalink, ClassicReadsBackWithoutDreamPriority) {
    RandomizerSettings expected = with_fields_not_carried(classic_record());
    // The classic text has no '@' group, so the read record holds DREAM_PRIORITY_NONE whatever
    // classic_record held.
    expected.dreamPriority = DREAM_PRIORITY_NONE;
    expect_settings_equal(read_permalink(CLASSIC_PERMALINK), expected);
}

TEST(Permalink, NightmareReadsBack) {
    const RandomizerSettings original = nightmare_record();
    expect_settings_equal(read_permalink(original.to_permalink()), with_fields_not_carried(original));
}

TEST(Permalink, ListsAndNumbersReadBack) {
    RandomizerSettings original = classic_record();
    // Extreme values throughout: a seed using all 32 bits, 255, 0, and source ids at 65535 test
    // the coding at its limits.
    original.seed = 0xFEDCBA98;
    original.allowSpoilerLog = false;
    original.lakeShrineEarly = true;
    original.progressiveItems = false;
    original.kingSnowDeathCount = 255;
    original.crestCount = 0;
    original.startingHealth = 50;
    original.startingMana = 4;
    original.startingGold = 9999;
    original.casinoWinCountForLastReward = 1;
    // Each item gets a value tied to its index, so items read back shifted by one would not
    // compare equal.
    for (std::size_t i = 0; i < ITEM_COUNT; ++i) original.itemsDistributions[i] = static_cast<uint8_t>(i * 3);
    original.fixedItemSources = {{0, 89}, {300, 4}, {65535, 17}};
    original.itemSourcesWithoutProgression = {500, 2, 500, 65535};
    original.startingInventory = {25, 17, 89, 0, 17};
    // Needed for the comparison, since a classic permalink carries no priority.
    original.dreamPriority = DREAM_PRIORITY_NONE;
    expect_settings_equal(read_permalink(original.to_permalink()), with_fields_not_carried(original));
}

TEST(Permalink, DreamPriorityAndWeightGroups) {
    RandomizerSettings priority = classic_record();
    priority.dreamDungeonMode = true;
    priority.dreamPriority = DREAM_PRIORITY_DEFAULT;
    const std::string with_priority = priority.to_permalink();
    // A priority is written as "@" plus a digit right after the letter.
    EXPECT_EQ(with_priority.substr(0, 3), "d@0");
    EXPECT_EQ(read_permalink(with_priority).dreamPriority, DREAM_PRIORITY_DEFAULT);

    RandomizerSettings weight = priority;
    weight.dreamPriority = DREAM_PRIORITY_NONE;
    // Weight 1 writes no group (see the "weight 1" case); 3 writes "#3" only while the priority is
    // NONE.
    weight.dreamProgressionWeight = 3;
    const std::string with_weight = weight.to_permalink();
    EXPECT_EQ(with_weight.substr(0, 3), "d#3");
    EXPECT_EQ(with_weight.find('@'), std::string::npos);
    const RandomizerSettings read = read_permalink(with_weight);
    EXPECT_EQ(read.dreamPriority, DREAM_PRIORITY_NONE);
    EXPECT_EQ(read.dreamProgressionWeight, 3);
}

// Dream-only settings changed in Classic mode leave the text identical to CLASSIC_PERMALINK.
TEST(Permalink, NightmareOnlyGroupsAreNotWrittenInClassic) {
    RandomizerSettings settings = classic_record();
    settings.removeDreamCutscenes = true;
    settings.olenDream = false;
    settings.dreamPriority = DREAM_PRIORITY_NONE;
    settings.dreamProgressionWeight = 3;
    EXPECT_EQ(settings.to_permalink(), CLASSIC_PERMALINK);
}

// Each group is written only under its condition, tried on both sides of
// it, and a permalink read and written again is the same text.
TEST(Permalink, GroupsAreWrittenUnderTheirConditions) {
    struct Case {
        const char* what;
        std::function<void(RandomizerSettings&)> change;
        std::string prefix;  // the letter and the groups
    };
    // Returns a change that captures the two values by copy, so each case keeps its own numbers.
    const auto nightmare = [](uint8_t priority, uint8_t weight) {
        return [=](RandomizerSettings& s) {
            s.dreamDungeonMode = true;
            s.dreamPriority = priority;
            s.dreamProgressionWeight = weight;
        };
    };
    const auto random_stats = [](uint8_t mode, uint8_t types) {
        return [=](RandomizerSettings& s) {
            s.randomStats = mode;
            s.statTypes = types;
        };
    };
    // For example, "weight with a priority" writes only "@0", because the '#' group is dropped
    // once a priority is set. Also, "&" is left out for HP with ATK, which a read without "&"
    // restores.
    const std::vector<Case> cases = {
        {"weight 1", nightmare(DREAM_PRIORITY_NONE, 1), "d"},
        {"weight 2", nightmare(DREAM_PRIORITY_NONE, 2), "d#2"},
        {"weight with a priority", nightmare(DREAM_PRIORITY_DEFAULT, 3), "d@0"},
        {"high priority", nightmare(DREAM_PRIORITY_HIGH, 1), "d@2"},
        {"stat types without random stats", random_stats(RANDOM_STATS_OFF, STAT_TYPE_SPD), "a"},
        {"random stats with hp and atk", random_stats(RANDOM_STATS_ENEMIES, STAT_TYPE_HP | STAT_TYPE_ATK), "a%1"},
        {"random stats with no stat type", random_stats(RANDOM_STATS_BOTH, STAT_TYPE_NONE), "a%3&0"},
        {"enemies shuffled and half armour",
         [](RandomizerSettings& s) {
             s.enemyRandomization = ENEMIES_SHUFFLE;
             s.armorStrength = ARMOR_HALF;
         },
         "a~1*1"},
    };
    for (const Case& c : cases) {
        RandomizerSettings settings = classic_record();
        c.change(settings);
        const std::string permalink = settings.to_permalink();
        EXPECT_EQ(permalink, c.prefix + CLASSIC_STREAM + "/") << c.what;
        // Reading and rewriting must give the same text, so every group a read sets is written
        // again unchanged.
        EXPECT_EQ(read_permalink(permalink).to_permalink(), permalink) << c.what;
    }
}

TEST(Permalink, GroupsAreReadAfterAnyLetter) {
    // Dream groups apply after the classic letter too, and "#2" and "@2" are both taken even
    // though the writer never puts both.
    const RandomizerSettings read = read_permalink("a!^#2@2" + CLASSIC_STREAM + "/");
    EXPECT_FALSE(read.dreamDungeonMode);
    EXPECT_TRUE(read.removeDreamCutscenes);
    EXPECT_FALSE(read.olenDream);
    EXPECT_EQ(read.dreamProgressionWeight, 2);
    EXPECT_EQ(read.dreamPriority, DREAM_PRIORITY_HIGH);
}

TEST(Permalink, GroupCharacters) {
    struct Case {
        std::string groups;
        std::string error;  // empty: read
    };
    const std::vector<Case> cases = {
        {"~n", ""}, {"~N", ""}, {"~0", ""}, {"~1", ""}, {"~3", ""}, {"~4", MALFORMED}, {"~x", MALFORMED},
        {"*1", ""}, {"*2", ""}, {"*0", MALFORMED}, {"*3", MALFORMED},
        {"%1", ""}, {"%6", ""}, {"%0", MALFORMED}, {"%7", MALFORMED},
        {"&0", ""}, {"&7", ""}, {"&8", MALFORMED},
        {"#2", ""}, {"#3", ""}, {"#1", MALFORMED}, {"#4", MALFORMED},
        {"@0", ""}, {"@2", ""}, {"@3", MALFORMED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(permalink_error("a" + c.groups + CLASSIC_STREAM + "/"), c.error) << c.groups;
    }
}

TEST(Permalink, GroupValues) {
    EXPECT_EQ(read_permalink("a~n" + CLASSIC_STREAM + "/").enemyRandomization, ENEMIES_OFF);
    EXPECT_EQ(read_permalink("a~N" + CLASSIC_STREAM + "/").enemyRandomization, ENEMIES_OFF);
    // '~n' and '~N' both mean ENEMIES_OFF, and digits pick a mode.
    EXPECT_EQ(read_permalink("a~2" + CLASSIC_STREAM + "/").enemyRandomization, ENEMIES_SWITCH);
    // '%' packs the mode with statChanges: 1 to 3 give the mode alone, 4 to 6 add stat changes; %4
    // reads as enemies with changes, and nightmare_record's bosses with changes writes %5.
    const RandomizerSettings mixed = read_permalink("a%3" + CLASSIC_STREAM + "/");
    EXPECT_EQ(mixed.randomStats, RANDOM_STATS_BOTH);
    EXPECT_FALSE(mixed.statChanges);
    // With no '&' group the read gives stat types 3.
    EXPECT_EQ(mixed.statTypes, 3);
    const RandomizerSettings buffs = read_permalink("a%4&0" + CLASSIC_STREAM + "/");
    EXPECT_EQ(buffs.randomStats, RANDOM_STATS_ENEMIES);
    EXPECT_TRUE(buffs.statChanges);
    EXPECT_EQ(buffs.statTypes, STAT_TYPE_NONE);
}

TEST(Permalink, GroupsOutOfOrderAreNotRecognised) {
    // '!' comes after '~' in the fixed order, so placing it first makes '~' unreadable.
    std::string text = "a!~1" + CLASSIC_STREAM + "/";
    RandomizerSettings settings = settings_off_defaults();
    try {
        settings.apply_permalink(text);
        FAIL() << "read";
    } catch (const RandomizerException& e) {
        EXPECT_EQ(e.what(), MALFORMED);
    }
    // The '!' group read before the failure stays applied to the record.
    EXPECT_TRUE(settings.removeDreamCutscenes);
    // The "!" group was removed from the caller's text; the "~" group stayed.
    EXPECT_EQ(text, "a~1" + CLASSIC_STREAM + "/");
}

TEST(Permalink, TrimsAndChangesTheCallersText) {
    // Whitespace on both ends is trimmed, and the groups are taken out of the caller's string,
    // leaving letter, stream and slash.
    std::string text = " \t\r\n" + nightmare_record().to_permalink() + "\n ";
    RandomizerSettings settings = settings_off_defaults();
    settings.apply_permalink(text);
    EXPECT_EQ(text, "d" + CLASSIC_STREAM + "/");
    expect_settings_equal(settings, with_fields_not_carried(nightmare_record()));
}

TEST(Permalink, VersionLowByteMustBeTwelve) {
    HandmadeStream stream;
    // 268 is 256 + 12, so its low byte is 12 and it is accepted.
    stream.version = 268;
    EXPECT_EQ(permalink_error(stream.permalink('a')), "");
    stream.version = 11;
    EXPECT_EQ(permalink_error(stream.permalink('a')), "This permalink comes from an incompatible version (11).");
    // 269 has low byte 13, and the message reports the low byte, not the full number.
    stream.version = 256 + 13;
    EXPECT_EQ(permalink_error(stream.permalink('a')), "This permalink comes from an incompatible version (13).");
}

TEST(Permalink, LetterAndEnd) {
    // Unknown letters, a missing slash and an empty text are all malformed.
    for (const std::string& text : {"c" + CLASSIC_STREAM + "/", "C" + CLASSIC_STREAM + "/",
                                    "a" + CLASSIC_STREAM, std::string("")}) {
        EXPECT_EQ(permalink_error(text), MALFORMED) << text;
    }
    const RandomizerSettings upper = read_permalink("A" + CLASSIC_STREAM + "/");
    EXPECT_TRUE(upper.instantText);
    EXPECT_FALSE(upper.dreamDungeonMode);
    // With no balance text, the read leaves balanceOverrides as an empty array.
    EXPECT_TRUE(upper.balanceOverrides.is_array() && upper.balanceOverrides.empty());
    EXPECT_FALSE(read_permalink("d" + CLASSIC_STREAM + "/").instantText);
}

TEST(Permalink, BalanceOverridesTravelAsCompactJson) {
    RandomizerSettings original = classic_record();
    original.balanceOverrides = ordered_json::parse(R"([ {"tier": 2, "entry": 300, "maxHp": 7},
        {"entry": 1, "attacks": [{"attribute": 1, "power": 2}], "damageResponses": [1,2,3,4,5,6,7,8,9,10,11]} ])");
    original.dreamPriority = DREAM_PRIORITY_NONE;
    const std::string classic = original.to_permalink();
    // Balance data moves the classic letter from 'a' to 'b'.
    EXPECT_EQ(classic[0], 'b');
    const RandomizerSettings read = read_permalink(classic);
    expect_settings_equal(read, with_fields_not_carried(original));
    // Key order survives because the overrides are ordered_json and travel as their compact dump.
    EXPECT_EQ(read.balanceOverrides.dump(), original.balanceOverrides.dump());  // key order kept

    original.dreamDungeonMode = true;
    original.instantText = true;
    // Nightmare with instant text and balance data gives 'E'.
    EXPECT_EQ(original.to_permalink()[0], 'E');
}

TEST(Permalink, EmptyOverridesAreNotBalanceData) {
    // Null, an empty array and an empty object all count as no balance data, so the letter stays
    // 'a'.
    for (const ordered_json& empty : {ordered_json(), ordered_json::array(), ordered_json::object()}) {
        RandomizerSettings settings = classic_record();
        settings.balanceOverrides = empty;
        EXPECT_EQ(settings.to_permalink(), CLASSIC_PERMALINK) << empty.dump();
    }
}

TEST(Permalink, BalanceDataIsChecked) {
    RandomizerSettings unknown_key = classic_record();
    // The write does not check balance fields; the read does, so these errors come from
    // permalink_error.
    unknown_key.balanceOverrides = ordered_json::parse(R"([{"entry":1,"h\u00e9":1}])");
    // The text travels as raw UTF-8 and comes back as it was.
    EXPECT_EQ(permalink_error(unknown_key.to_permalink()), "Unknown balance field: h\xC3\xA9");

    RandomizerSettings unchanged = classic_record();
    unchanged.balanceOverrides = ordered_json::parse(R"([{"entry":1}])");
    EXPECT_EQ(permalink_error(unchanged.to_permalink()), "Balance override has no changed fields");

    RandomizerSettings scalar = classic_record();
    scalar.balanceOverrides = 5;
    // A scalar is still written as balance data, giving letter 'b', and is refused only when read.
    EXPECT_EQ(scalar.to_permalink()[0], 'b');
    EXPECT_EQ(permalink_error(scalar.to_permalink()), "balanceOverrides must be an array of at most 512 records");
}

TEST(Permalink, BalanceDataMustBeJsonWithoutComments) {
    HandmadeStream stream;
    // Unlike preset files, balance text with JSON comments fails, and the nlohmann parse_error
    // escapes without conversion.
    stream.balance_text = "[/* no */]";
    std::string text = stream.permalink('b');
    RandomizerSettings settings;
    EXPECT_THROW(settings.apply_permalink(text), nlohmann::json::parse_error);
    stream.balance_text = "[{\"entry\":1,";
    // A truncated document fails the same way; 'e' is the Nightmare letter with balance data.
    text = stream.permalink('e');
    EXPECT_THROW(settings.apply_permalink(text), nlohmann::json::parse_error);
}

TEST(Permalink, FixedItemSourcesKeepTheLastItemOfARepeatedSource) {
    BitstreamWriter writer;
    // The count 3 comes first, then source and item pairs: 40→2, 40→9, 41→1; the repeated source
    // keeps 9, leaving two entries.
    for (uint32_t number : {3, 40, 2, 40, 9, 41, 1}) writer.write_golomb(number);
    Bitstream stream(writer.bytes());
    EXPECT_EQ(read_fixed_item_sources(stream), (std::map<uint16_t, uint8_t>{{40, 9}, {41, 1}}));
}

TEST(Permalink, ItemIdsAreCheckedAgainstTheItemTable) {
    struct Case {
        std::vector<uint32_t> lists;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{1, 5, 89, 0, 2, 17, 25}, ""},
        {{1, 5, 90, 0, 2, 17, 25}, MALFORMED},
        {{1, 5, 255, 0, 2, 17, 25}, MALFORMED},
        {{0, 0, 3, 17, 25, 89}, ""},
        {{0, 0, 3, 17, 25, 90}, MALFORMED},
        {{0, 0, 1, 200}, MALFORMED},
        // Source ids are only 16-bit numbers here; the world checks them.
        {{1, 65535, 3, 2, 65535, 0, 2, 17, 25}, ""},
    };
    for (const Case& c : cases) {
        HandmadeStream stream;
        stream.lists = c.lists;
        EXPECT_EQ(permalink_error(stream.permalink('a')), c.error) << testing::PrintToString(c.lists);
    }
}

}  // namespace
}  // namespace kelmora
