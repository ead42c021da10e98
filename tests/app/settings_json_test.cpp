/*
 * Checks how RandomizerSettings reads preset JSON and writes its settings block against the
 * fixture item table and world. The fixture keeps one record, so a test's loads build on one
 * another, and each load returns the thrown message, with "" meaning success. Writing tests check
 * key order, the keys left out, and ids turned into item and item source names. Reading tests
 * check which keys are refused, which field errors and library type errors appear, how numbers
 * wrap to their field's width, and that name lists resolve through the item table and world and
 * add to what is already held.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "base/randomizer_settings.hpp"
#include "support/out_of_range_message.hpp"
#include "support/settings_comparison.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;

// Used only through the seed the reader takes from it (258) and as text the reader must accept
// with spaces around it.
const std::string CLASSIC_PERMALINK = "aGgQCAAHsKiBeX///////////////gA==/";

// The tests are built with the fixture world of tests/world/fixtures/world.
class SettingsJson : public ::testing::Test {
protected:
    // Reads the preset text into the record; gives the exception's message, or "".
    std::string load(const std::string& preset) {
        // Only std::exception is caught, so the library's parse and type errors come back as text
        // just as RandomizerException does.
        try {
            // The fourth parse argument makes the library ignore comments in the preset text, and
            // the third lets a parse error throw into the catch below.
            settings.load_preset_json(ordered_json::parse(preset, nullptr, true, true), items, world);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    // A game settings group with one key.
    std::string load_game(const std::string& key, const std::string& value) {
        // The value is pasted in as raw JSON, so a string value must carry its own quotes, e.g.
        // R"("low")".
        return load(R"({"gameSettings": {")" + key + R"(": )" + value + "}}");
    }

    std::string load_randomizer(const std::string& key, const std::string& value) {
        return load(R"({"randomizerSettings": {")" + key + R"(": )" + value + "}}");
    }

    // Writes the whole record on each call and keeps one group, so every check sees the record as
    // it is at that moment.
    ordered_json game_json() const { return settings.to_json(items, world)["gameSettings"]; }
    ordered_json randomizer_json() const { return settings.to_json(items, world)["randomizerSettings"]; }

    // Declared before world because world is built from it, and members are initialized in
    // declaration order.
    ItemTable items;
    World world{items};
    RandomizerSettings settings;
};

// A record whose fields all differ from the defaults, with lists of a few
// names that the fixture world knows.
RandomizerSettings rich_record(const World& world) {
    // Built on settings_off_defaults, so fields not set here also differ from the defaults, e.g. a
    // dream priority of "high" when written.
    RandomizerSettings s = settings_off_defaults();
    s.enemyRandomization = ENEMIES_SWITCH;
    s.randomStats = RANDOM_STATS_BOSSES;
    s.statTypes = STAT_TYPE_ATK | STAT_TYPE_SPD;
    s.armorStrength = ARMOR_QUARTER;
    s.dreamProgressionWeight = 1;  // written only when there is no dream priority
    s.balanceOverrides = ordered_json::parse(R"([{"entry": 9, "maxHp": 1}, {"entry": 4, "tier": 2, "maxHp": 7}])");
    s.itemGilderValues = {{36, 300}, {4, 1200}};
    // Cleared first so that only the three counts below are written.
    s.itemsDistributions = {};
    s.itemsDistributions[2] = 1;
    s.itemsDistributions[36] = 9;
    s.itemsDistributions[69] = 12;
    s.startingInventory = {ITEM_ID_SHORT_BOOTS, 53, ITEM_ID_CLOTH_ARMOR};
    // size() - 1 is the last valid item source, so writing reaches the very end of the table.
    s.fixedItemSources = {{static_cast<uint16_t>(world.itemSources.size() - 1), 61}, {3, 36}};
    // Not sorted: the written list keeps the order 7, 0, 22.
    s.itemSourcesWithoutProgression = {7, 0, 22};
    return s;
}

// The settings block of a log, with the key of the item counts turned into
// the one the preset reader knows.
ordered_json as_preset(ordered_json block) {
    // operator[] creates the group if it is missing; the counts are copied to the key the reader
    // takes, and the log's key is dropped because the reader refuses it.
    ordered_json& group = block["randomizerSettings"];
    group["itemsDistribution"] = group["itemsDistributions"];
    group.erase("itemsDistributions");
    return block;
}

TEST_F(SettingsJson, DefaultRecordIsWrittenInKeyOrder) {
    // Keys come out in a fixed order, and with the default record "dreamProgressionWeight",
    // "moneyDrops", "balanceOverrides" and "itemGilderValues" are left out.
    EXPECT_EQ(settings.to_json(items, world).dump(),
              R"({"gameSettings":{"originalGameBalance":true,"megalithsEnabledOnStart":true,)"
              R"("skipLastDungeon":true,"lakeShrineEarly":false,"kingSnowDeathCount":20,"splitBootsEffects":true,)"
              R"("progressiveItems":true,"dreamDungeonMode":false,"dreamPriority":"default","instantText":false,)"
              R"("enemyRandomization":"off","removeDreamCutscenes":false,"olenDream":true,"randomDoors":false,)"
              R"("fastLoads":true,"removeArmor":false,"armorStrength":"full","randomStats":"off",)"
              R"("statChanges":"mixed","statTypes":["hp","atk"],"startingHealth":10,"startingMana":0,)"
              R"("startingGold":0,"casinoWinCountForLastReward":4},)"
              R"("randomizerSettings":{"allowSpoilerLog":true,"startingInventory":[],"crestCount":7,)"
              R"("itemsDistributions":{},"fixedItemSources":{},"itemSourcesWithoutProgression":[]}})");
}

TEST_F(SettingsJson, RichRecordIsWrittenByNames) {
    settings = rich_record(world);
    const ordered_json written = settings.to_json(items, world);
    const ordered_json& game = written["gameSettings"];
    EXPECT_EQ(game["dreamPriority"], "high");
    EXPECT_FALSE(game.contains("dreamProgressionWeight"));
    EXPECT_EQ(game["enemyRandomization"], "switch");
    EXPECT_EQ(game["armorStrength"], "quarter");
    EXPECT_EQ(game["randomStats"], "bosses");
    EXPECT_EQ(game["statChanges"], "buffs");
    EXPECT_EQ(game["statTypes"], ordered_json::parse(R"(["atk", "spd"])"));
    EXPECT_EQ(game["balanceOverrides"], settings.balanceOverrides);
    // "moneyDrops" is written only when off, and last.
    EXPECT_EQ(game.back(), false);
    EXPECT_EQ(std::prev(game.end()).key(), "moneyDrops");

    // Gilder values and fixed sources follow id order (4 before 36), counts sort by name, and the
    // two lists keep their stored order.
    EXPECT_EQ(written["randomizerSettings"].dump(),
              R"~({"itemGilderValues":{"Holy Sword":1200,"Herbs":300},"allowSpoilerLog":false,)~"
              R"~("startingInventory":["Short Boots","Silver Armlet","Cloth Armor"],"crestCount":2,)~"
              R"~("itemsDistributions":{"1 Gilder":12,"Herbs":9,"Sword":1},)~"
              R"~("fixedItemSources":{"Inoa: Chest in the well (Small Key)":"Herbs",)~"
              R"~("Lake Shrine Interior (2F): Chest behind the flail gate (Silver Armor)":"Key"},)~"
              R"~("itemSourcesWithoutProgression":["Overworld B3: Chest under the bridge (Key)",)~"
              R"~("Inoa: Chest in Lutas's house (Secret Pass)",)~"
              R"~("Tarn's Manor: Item on table in final room (Book of Elna)"]})~");
}

TEST_F(SettingsJson, LogBlockNeedsItsCountKeyRenamedToBeReadAsPreset) {
    settings = rich_record(world);
    const ordered_json block = settings.to_json(items, world);

    RandomizerSettings read;
    // The inner catch checks the exact message and then rethrows, so EXPECT_THROW still sees the
    // exception type.
    EXPECT_THROW(
        {
            try {
                read.load_preset_json(block, items, world);
            } catch (const RandomizerException& e) {
                EXPECT_STREQ(e.what(), "Unknown key 'itemsDistributions' in preset randomizer settings JSON");
                throw;
            }
        },
        RandomizerException);

    RandomizerSettings back;
    // Reading back the written names shows that the full source names, with their trailing
    // parenthesis, are accepted.
    back.load_preset_json(as_preset(block), items, world);
    RandomizerSettings expected = settings;
    // Seed and statColors are not written to the block, so they are copied from what was read
    // before the record is compared.
    expected.seed = back.seed;              // not part of the block
    expected.statColors = back.statColors;  // nor is this
    expect_settings_equal(back, expected);

    // With a dream priority the weight is not written, and comes back as 1.
    settings = settings_off_defaults();
    back = RandomizerSettings{};
    back.load_preset_json(as_preset(settings.to_json(items, world)), items, world);
    expected = settings;
    expected.seed = back.seed;
    expected.statColors = back.statColors;
    expected.dreamProgressionWeight = 1;
    expect_settings_equal(back, expected);
}

TEST_F(SettingsJson, NoDreamPriorityComesBackAsTheDefault) {
    // With no dream priority the block holds the weight in place of the priority, and the reader
    // sets the priority back to the default.
    settings.dreamPriority = DREAM_PRIORITY_NONE;
    settings.dreamProgressionWeight = 3;
    const ordered_json block = settings.to_json(items, world);
    EXPECT_FALSE(block["gameSettings"].contains("dreamPriority"));
    EXPECT_EQ(block["gameSettings"]["dreamProgressionWeight"], 3);

    RandomizerSettings back;
    back.load_preset_json(as_preset(block), items, world);
    RandomizerSettings expected = settings;
    expected.dreamPriority = DREAM_PRIORITY_DEFAULT;
    expect_settings_equal(back, expected);
}

TEST_F(SettingsJson, PermalinkInThePresetIsAllThatIsRead) {
    settings.seed = 5;
    // With a permalink present, the seed, the unknown "bogus" key and the bad game key are all
    // ignored, and the spaces and trailing newline around it are accepted.
    EXPECT_EQ(load(R"({"seed": 9, "bogus": 1, "gameSettings": {"nonsense": 1}, "permalink": "  )" + CLASSIC_PERMALINK +
                   R"(\n"})"),
              "");
    EXPECT_EQ(settings.seed, 258u);
    EXPECT_EQ(load(R"({"permalink": "x"})"),
              "This permalink is malformed, please make sure you copied the full permalink string.");
    // A permalink that is not a string fails with the library's type error, not the
    // malformed-permalink message.
    EXPECT_NE(load(R"({"permalink": 12})").find("type must be string"), std::string::npos);
}

TEST_F(SettingsJson, SeedIsKeptUnlessThePresetGivesOne) {
    settings.seed = 99;
    // A preset without "seed" leaves the seed that was already set.
    EXPECT_EQ(load(R"({"gameSettings": {}})"), "");
    EXPECT_EQ(settings.seed, 99u);
    struct Case {
        std::string value;
        uint32_t seed;
    };
    // The whole part wraps modulo 2^32: -1 gives 0xFFFFFFFF, 4294967297 = 2^32 + 1 gives 1, 12.9
    // gives 12, and true counts as 1.
    for (const Case& c : std::vector<Case>{{"1234", 1234},
                                           {"-1", 0xFFFFFFFF},
                                           {"4294967297", 1},
                                           {"12.9", 12},
                                           {"1e20", 1661992960},  // 10^20 mod 2^32
                                           {"true", 1}}) {
        EXPECT_EQ(load(R"({"seed": )" + c.value + "}"), "") << c.value;
        EXPECT_EQ(settings.seed, c.seed) << c.value;
    }
    // A seed given as a string is a type error, not a parsed number.
    EXPECT_NE(load(R"({"seed": "7"})").find("type must be number"), std::string::npos);
}

TEST_F(SettingsJson, DocumentsAndGroupsAreWalkedAsTheLibraryIteratesThem) {
    struct Case {
        std::string preset;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"null", ""},
        {"{}", ""},
        {"[1]", "Unknown key '0' in preset JSON"},
        {"5", "Unknown key '' in preset JSON"},
        {R"({"seed": 1, "Seed": 2})", "Unknown key 'Seed' in preset JSON"},
        {R"({"gameSettings": null, "randomizerSettings": null})", ""},
        {R"({"gameSettings": [true]})", "Unknown key '0' in preset game settings JSON"},
        {R"({"gameSettings": "x"})", "Unknown key '' in preset game settings JSON"},
        {R"({"gameSettings": {"statColors": 1}})", "Unknown key 'statColors' in preset game settings JSON"},
        {R"({"gameSettings": {"seed": 1}})", "Unknown key 'seed' in preset game settings JSON"},
        {R"({"randomizerSettings": [1]})", "Unknown key '0' in preset randomizer settings JSON"},
        {R"({"randomizerSettings": {"itemsDistributions": {}}})",
         "Unknown key 'itemsDistributions' in preset randomizer settings JSON"},
    };
    for (const Case& c : cases) EXPECT_EQ(load(c.preset), c.message) << c.preset;
}

TEST_F(SettingsJson, EntriesTakeEffectWhenVisited) {
    // Keys are applied in document order until the first error: seed 5 and startingMana 3 take
    // effect, while startingHealth, after "mana", and the whole randomizer group do not, so they
    // keep their defaults 10 and 7.
    EXPECT_EQ(load(R"({"seed": 5, "gameSettings": {"startingMana": 3, "mana": 1, "startingHealth": 9},
                       "randomizerSettings": {"crestCount": 2}})"),
              "Unknown key 'mana' in preset game settings JSON");
    EXPECT_EQ(settings.seed, 5u);
    EXPECT_EQ(settings.startingMana, 3);
    EXPECT_EQ(settings.startingHealth, 10);
    EXPECT_EQ(settings.crestCount, 7);
}

TEST_F(SettingsJson, GameSettingsValueErrors) {
    struct Case {
        std::string key;
        std::string value;
        std::string message;
    };
    const std::string priority = "dreamPriority must be \"default\", \"low\" or \"high\"";
    const std::string weight = "dreamProgressionWeight must be 1, 2 or 3";
    const std::string list = "statTypes must be a list of \"hp\", \"atk\", \"spd\"";
    const std::string changes = "statChanges must be \"mixed\" or \"buffs\"";
    const std::string stats = "randomStats must be \"off\", \"enemies\", \"bosses\" or \"both\"";
    const std::string armor = "armorStrength must be \"full\", \"half\" or \"quarter\"";
    const std::string enemies = "enemyRandomization must be \"off\", \"shuffle\" or \"switch\"";
    const std::vector<Case> cases = {
        {"dreamPriority", R"("Low")", priority},
        {"dreamPriority", "50", priority},
        {"dreamProgressionWeight", "0", weight},
        {"dreamProgressionWeight", "4", weight},
        {"dreamProgressionWeight", "-1", weight},
        {"dreamProgressionWeight", "2.0", weight},
        {"dreamProgressionWeight", R"("2")", weight},
        {"dreamProgressionWeight", "true", weight},
        {"statTypes", R"("hp")", list},
        {"statTypes", "[1]", list},
        {"statTypes", R"(["hp", "mp"])", "Unknown stat type: mp"},
        {"statTypes", R"(["HP"])", "Unknown stat type: HP"},
        {"statChanges", R"("Buffs")", changes},
        {"statChanges", "1", changes},
        {"randomStats", R"("all")", stats},
        {"randomStats", "3", stats},
        {"armorStrength", R"(" half")", armor},
        {"armorStrength", "null", armor},
        {"enemyRandomization", R"("4")", enemies},
        {"enemyRandomization", "true", enemies},
        {"balanceOverrides", "{}", "balanceOverrides must be an array of at most 512 records"},
        {"balanceOverrides", R"([{"entry": 1}])", "Balance override has no changed fields"},
    };
    for (const Case& c : cases) EXPECT_EQ(load_game(c.key, c.value), c.message) << c.key << " " << c.value;
}

TEST_F(SettingsJson, WrongJsonTypesAreTheLibrarysTypeErrors) {
    struct Case {
        std::string group;  // "g" or "r"
        std::string key;
        std::string value;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"g", "originalGameBalance", "1", "type must be boolean, but is number"},
        {"g", "moneyDrops", R"("false")", "type must be boolean, but is string"},
        {"g", "startingHealth", R"("10")", "type must be number, but is string"},
        {"g", "startingGold", "null", "type must be number, but is null"},
        {"r", "allowSpoilerLog", "0", "type must be boolean, but is number"},
        {"r", "crestCount", "[]", "type must be number, but is array"},
        {"r", "startingInventory", "{}", "type must be array, but is object"},
        {"r", "startingInventory", "[17]", "type must be string, but is number"},
        {"r", "itemGilderValues", "[]", "type must be object, but is array"},
        {"r", "itemGilderValues", R"({"Herbs": "5"})", "type must be number, but is string"},
        {"r", "itemsDistribution", "[]", "type must be object, but is array"},
        {"r", "fixedItemSources", R"({"Inoa: Chest in the well": 36})", "type must be string, but is number"},
        {"r", "itemSourcesWithoutProgression", R"("Inoa: Chest in the well")", "type must be array, but is string"},
    };
    for (const Case& c : cases) {
        // Only type_error is caught, so a load that succeeds or throws another kind of error is
        // counted as a failure.
        try {
            settings.load_preset_json(
                ordered_json::parse(std::string(R"({")") + (c.group == "g" ? "gameSettings" : "randomizerSettings") +
                                    R"(": {")" + c.key + R"(": )" + c.value + "}}"),
                items, world);
            ADD_FAILURE() << c.key << " " << c.value;
        } catch (const ordered_json::type_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.key << ": " << e.what();
        }
    }
}

TEST_F(SettingsJson, WordsAndLists) {
    // Enemy randomization takes other words and capitals ("Swap", "SWITCH TYPE"); armor takes
    // "1/2" and random stats take "Boss".
    EXPECT_EQ(load_game("enemyRandomization", R"("Swap")"), "");
    EXPECT_EQ(settings.enemyRandomization, ENEMIES_SWAP);
    EXPECT_EQ(load_game("enemyRandomization", R"("SWITCH TYPE")"), "");
    EXPECT_EQ(settings.enemyRandomization, ENEMIES_SWITCH);
    EXPECT_EQ(load_game("armorStrength", R"("1/2")"), "");
    EXPECT_EQ(settings.armorStrength, ARMOR_HALF);
    EXPECT_EQ(load_game("randomStats", R"("Boss")"), "");
    EXPECT_EQ(settings.randomStats, RANDOM_STATS_BOSSES);
    EXPECT_EQ(load_game("dreamPriority", R"("low")"), "");
    EXPECT_EQ(settings.dreamPriority, DREAM_PRIORITY_LOW);
    EXPECT_EQ(load_game("dreamProgressionWeight", "3"), "");
    EXPECT_EQ(settings.dreamProgressionWeight, 3);
    EXPECT_EQ(load_game("dreamProgressionWeight", "1"), "");
    EXPECT_EQ(settings.dreamProgressionWeight, 1);
    EXPECT_EQ(load_game("statChanges", R"("buffs")"), "");
    EXPECT_TRUE(settings.statChanges);

    // An empty list gives no stat types, and it is written back as an empty array rather than left
    // out.
    EXPECT_EQ(load_game("statTypes", "[]"), "");
    EXPECT_EQ(settings.statTypes, STAT_TYPE_NONE);
    EXPECT_EQ(game_json()["statTypes"], ordered_json::array());
    // Repeated names are merged, and the list is written back in a fixed order, hp before spd,
    // whatever order it was read in.
    EXPECT_EQ(load_game("statTypes", R"(["spd", "hp", "spd"])"), "");
    EXPECT_EQ(settings.statTypes, STAT_TYPE_HP | STAT_TYPE_SPD);
    EXPECT_EQ(game_json()["statTypes"], ordered_json::parse(R"(["hp", "spd"])"));
}

TEST_F(SettingsJson, NumbersKeepTheLowBitsOfTheirWholePart) {
    struct Case {
        std::string key;
        std::string value;
        int expected;
    };
    const auto field = [this](const std::string& key) -> int {
        return key == "startingGold" ? settings.startingGold : settings.kingSnowDeathCount;
    };
    // startingGold keeps 16 bits: 70000 - 65536 = 4464, and -1 gives 65535. kingSnowDeathCount
    // keeps 8 bits: 300 - 256 = 44, and -300.7 truncates to -300, which gives -300 + 512 = 212.
    // Values far outside the range give 0, and true gives 1.
    for (const Case& c : std::vector<Case>{{"startingGold", "70000", 4464},
                                           {"startingGold", "-1", 65535},
                                           {"kingSnowDeathCount", "300", 44},
                                           {"kingSnowDeathCount", "2.9", 2},
                                           {"kingSnowDeathCount", "300.5", 44},
                                           {"kingSnowDeathCount", "-300.7", 212},
                                           {"kingSnowDeathCount", "1e300", 0},
                                           {"kingSnowDeathCount", "-1e19", 0},
                                           {"kingSnowDeathCount", "true", 1}}) {
        EXPECT_EQ(load_game(c.key, c.value), "") << c.key << " " << c.value;
        EXPECT_EQ(field(c.key), c.expected) << c.key << " " << c.value;
    }
}

TEST_F(SettingsJson, MoneyDropsAreWrittenOnlyWhenOff) {
    // moneyDrops is left out while on, and written as false, last in the group, once it is off.
    EXPECT_EQ(load_game("moneyDrops", "true"), "");
    EXPECT_FALSE(game_json().contains("moneyDrops"));
    EXPECT_EQ(load_game("moneyDrops", "false"), "");
    EXPECT_EQ(std::prev(game_json().end()).key(), "moneyDrops");
    EXPECT_EQ(game_json()["moneyDrops"], false);
}

TEST_F(SettingsJson, BalanceOverridesAreWrittenOnlyAsBalanceData) {
    // An empty array, an empty object and null are all left out; 0 is not empty, so it is written.
    for (const std::string value : {"[]", "{}", "null"}) {
        settings.balanceOverrides = ordered_json::parse(value);
        EXPECT_FALSE(game_json().contains("balanceOverrides")) << value;
    }
    settings.balanceOverrides = 0;
    EXPECT_EQ(game_json()["balanceOverrides"], 0);

    const std::string overrides = R"([{"maxHp":200,"entry":12,"attacks":[{"attribute":1,"power":2}]}])";
    EXPECT_EQ(load_game("balanceOverrides", overrides), "");
    // The overrides are stored as read, so the key order inside each record (maxHp before entry)
    // survives the round trip.
    EXPECT_EQ(settings.balanceOverrides.dump(), overrides);  // stored unchanged, key order kept
    EXPECT_EQ(game_json()["balanceOverrides"].dump(), overrides);
}

TEST_F(SettingsJson, ItemCountsAreWrittenByNameInByteOrder) {
    settings.itemsDistributions[78] = 1;  // Zolists Stone
    settings.itemsDistributions[30] = 2;  // renamed below to begin in lower case
    settings.itemsDistributions[71] = 3;  // 10 Gilder
    settings.itemsDistributions[69] = 4;  // 1 Gilder
    settings.itemsDistributions[35] = 5;  // Bomb
    // Renaming the item to start with a lowercase letter puts it after "Zolists Stone": names sort
    // by bytes, not ignoring case.
    items.items[30].name = "item 0x1E";
    EXPECT_EQ(randomizer_json()["itemsDistributions"].dump(),
              R"({"1 Gilder":4,"10 Gilder":3,"Bomb":5,"Zolists Stone":1,"item 0x1E":2})");
}

TEST_F(SettingsJson, ItemCountsSetOnlyTheNamedItems) {
    settings.itemsDistributions[2] = 8;
    // Only the items named are set. Id 2 keeps its count of 8, a count of 0 is stored, and 257
    // wraps to 1.
    EXPECT_EQ(load_randomizer("itemsDistribution", R"({"Herbs": 11, "Bomb": 0, "Key": 257})"), "");
    EXPECT_EQ(settings.itemsDistributions[2], 8);
    EXPECT_EQ(settings.itemsDistributions[36], 11);
    EXPECT_EQ(settings.itemsDistributions[35], 0);
    EXPECT_EQ(settings.itemsDistributions[61], 1);
}

TEST_F(SettingsJson, NamesAreResolvedThroughTheItemTableAndTheWorld) {
    settings.startingInventory = {ITEM_ID_CLOTH_ARMOR};
    settings.itemSourcesWithoutProgression = {5};
    // Fixed sources are accepted here without the trailing parenthesis that the written names
    // carry, e.g. "Inoa: Chest in the well" for item source 3.
    EXPECT_EQ(load(R"~({"randomizerSettings": {
        "itemGilderValues": {"Herbs": 20, "Sword": 70000},
        "fixedItemSources": {"Inoa: Chest in the well": "Herbs",
                             "Inoa: Chest in Lutas's house (Secret Pass)": "Key"},
        "itemSourcesWithoutProgression": ["Overworld B3: Chest under the bridge"],
        "startingInventory": ["Short Boots", "Bomb"]}})~"),
              "");
    // Lists add to what the record holds.
    EXPECT_EQ(settings.startingInventory, (std::vector<uint8_t>{ITEM_ID_CLOTH_ARMOR, ITEM_ID_SHORT_BOOTS, 35}));
    // Gilder values wrap to 16 bits, so Sword's 70000 becomes 4464.
    EXPECT_EQ(settings.itemGilderValues, (std::map<uint8_t, uint16_t>{{2, 4464}, {36, 20}}));
    // "Inoa: Chest in Lutas's house (Secret Pass)" resolves to item source 0 and "Key" resolves to
    // item 61.
    EXPECT_EQ(settings.fixedItemSources, (std::map<uint16_t, uint8_t>{{0, 61}, {3, 36}}));
    // The item source read is added after the 5 already held; the list is not replaced.
    EXPECT_EQ(settings.itemSourcesWithoutProgression, (std::vector<uint16_t>{5, 7}));
}

TEST_F(SettingsJson, UnknownNamesFailAsTheLookupsDo) {
    // Item names are matched exactly, so a change of case fails as an unknown name.
    EXPECT_EQ(load_randomizer("startingInventory", R"(["Cloth armor"])"),
              "Could not find item with name 'Cloth armor'");
    EXPECT_EQ(load_randomizer("itemsDistribution", R"({"Herb": 1})"), "Could not find item with name 'Herb'");
    EXPECT_EQ(load_randomizer("fixedItemSources", R"({"Nowhere": "Herbs"})"), "No ItemSource with name 'Nowhere'");
    EXPECT_EQ(load_randomizer("fixedItemSources", R"({"Inoa: Chest in the well": "Nothing at all"})"),
              "Could not find item with name 'Nothing at all'");
    EXPECT_EQ(load_randomizer("itemSourcesWithoutProgression", R"(["Nowhere"])"), "No ItemSource with name 'Nowhere'");
}

TEST_F(SettingsJson, IdsOutsideTheTablesAreRefusedWhenWritten) {
    // size() is one past the last valid item source, so writing it fails with out_of_range, as do
    // a source id of 9999 and an item id of 90.
    settings.fixedItemSources = {{static_cast<uint16_t>(world.itemSources.size()), 1}};
    // Writing does the lookup when the block is built, so a bad id is caught only then, and the
    // helper returns the text of the out_of_range it throws.
    EXPECT_EQ(out_of_range_message([&] { settings.to_json(items, world); }), "vector");
    settings.fixedItemSources.clear();
    settings.itemSourcesWithoutProgression = {9999};
    EXPECT_EQ(out_of_range_message([&] { settings.to_json(items, world); }), "vector");
    settings.itemSourcesWithoutProgression.clear();
    settings.startingInventory = {90};
    EXPECT_EQ(out_of_range_message([&] { settings.to_json(items, world); }), "vector");
}

}  // namespace
}  // namespace kelmora
