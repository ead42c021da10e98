/*
 * Tests how SettingsReader turns command-line switches into RandomizerSettings. Its read call
 * returns an empty string on success or the first error message, and leaves the settings and
 * transcript on the reader. Three tables cover the accepted words, the refused values and the
 * agreement with a command-line permalink. The tests after them cover the order of reading, the
 * prompts, permalinks inside presets and the final validation. The fixture writes a base preset
 * whose starting inventory passes validation. It adds a mode switch when the case has none, so no
 * prompt waits on empty input and cancels the reading.
 */
#include "app/settings_switches.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/settings_reader.hpp"

namespace kelmora {
namespace {

// The permalinks of a Classic record and of the same record in Nightmare
// with every flag group set (seed 258, no starting inventory, so reading
// them ends at the validation).
const std::string CLASSIC_PERMALINK = "aGgQCAAHsKiBeX///////////////gA==/";
const std::string NIGHTMARE_PERMALINK = "D~3!^-*2%5&5@1$GgQCAAHsKiBeX///////////////gA==/";
// The validation error that a reading over either permalink ends with once no switch conflicts.
// Expecting it therefore means that every switch before it was accepted.
const std::string NO_CLOTH_ARMOR = "Starting inventory must at least contain the Cloth Armor";

using Field = int (*)(const RandomizerSettings&);

// A lambda that captures nothing converts to the Field function pointer, so bool and enum fields
// can all be compared as int.
#define FIELD(name) [](const RandomizerSettings& s) -> int { return s.name; }

// One accepted argument, with the field it sets and the value expected. In the table, stat types
// form a sum where hp is 1, atk is 2 and spd is 4: "HP+Speed" gives 5, "attack spd" gives 6 and
// all three give 7. Dream priority gives 25 for low, 50 for default and 75 for high. The
// lake-shrine switch sets 1 only for exactly Y or y. "yes", " Y" and the bare switch leave it at 0
// without an error.
struct WordCase {
    std::string argument;
    Field field;
    int expected;
};

// Every switch with the words it accepts, read over a preset that sets
// nothing but the starting inventory.
const std::vector<WordCase> ACCEPTED_WORDS = {
    {"--mode=classic", FIELD(dreamDungeonMode), 0},
    {"--mode=c", FIELD(dreamDungeonMode), 0},
    {"--mode=nightmare", FIELD(dreamDungeonMode), 1},
    {"--mode=n", FIELD(dreamDungeonMode), 1},
    {"--mode= Nightmare\t", FIELD(dreamDungeonMode), 1},
    {"--mode=C", FIELD(dreamDungeonMode), 0},
    {"--dream-dungeon=Y", FIELD(dreamDungeonMode), 1},
    {"--dream-dungeon= y ", FIELD(dreamDungeonMode), 1},
    {"--dream-dungeon=n", FIELD(dreamDungeonMode), 0},
    {"--enemies=off", FIELD(enemyRandomization), 0},
    {"--enemies=none", FIELD(enemyRandomization), 0},
    {"--enemies=N", FIELD(enemyRandomization), 0},
    {"--enemies=0", FIELD(enemyRandomization), 0},
    {"--enemies=shuffle", FIELD(enemyRandomization), 1},
    {"--enemies=1", FIELD(enemyRandomization), 1},
    {"--enemies=switch", FIELD(enemyRandomization), 2},
    {"--enemies=Switch Type", FIELD(enemyRandomization), 2},
    {"--enemies=switch_type", FIELD(enemyRandomization), 2},
    {"--enemies=2", FIELD(enemyRandomization), 2},
    {"--enemies=Swap", FIELD(enemyRandomization), 3},
    {"--enemies=swap types", FIELD(enemyRandomization), 3},
    {"--enemies=SWAP_TYPES", FIELD(enemyRandomization), 3},
    {"--enemies=3", FIELD(enemyRandomization), 3},
    {"--dream-cutscenes=Y", FIELD(removeDreamCutscenes), 1},
    {"--olen-dream=n", FIELD(olenDream), 0},
    {"--doors=y", FIELD(randomDoors), 1},
    {"--dream-priority=low", FIELD(dreamPriority), 25},
    {"--dream-priority=Default", FIELD(dreamPriority), 50},
    {"--dream-priority=HIGH", FIELD(dreamPriority), 75},
    {"--remove-armor=Y", FIELD(removeArmor), 1},
    {"--random-stats=off", FIELD(randomStats), 0},
    {"--random-stats=none", FIELD(randomStats), 0},
    {"--random-stats=n", FIELD(randomStats), 0},
    {"--random-stats=0", FIELD(randomStats), 0},
    {"--random-stats=Enemies", FIELD(randomStats), 1},
    {"--random-stats=enemy", FIELD(randomStats), 1},
    {"--random-stats=1", FIELD(randomStats), 1},
    {"--random-stats=bosses", FIELD(randomStats), 2},
    {"--random-stats=boss", FIELD(randomStats), 2},
    {"--random-stats=2", FIELD(randomStats), 2},
    {"--random-stats=both", FIELD(randomStats), 3},
    {"--random-stats=Y", FIELD(randomStats), 3},
    {"--random-stats=3", FIELD(randomStats), 3},
    {"--lake-shrine=Y", FIELD(lakeShrineEarly), 1},
    {"--lake-shrine=y", FIELD(lakeShrineEarly), 1},
    {"--lake-shrine=yes", FIELD(lakeShrineEarly), 0},
    {"--lake-shrine= Y", FIELD(lakeShrineEarly), 0},
    {"--lake-shrine", FIELD(lakeShrineEarly), 0},
    {"--stat-colors=no-change", FIELD(statColors), 0},
    {"--stat-colors=changed", FIELD(statColors), 1},
    {"--stat-colors=Random", FIELD(statColors), 2},
    {"--stat-types=HP+Speed", FIELD(statTypes), 5},
    {"--stat-types=hp,,atk", FIELD(statTypes), 3},
    {"--stat-types=hp,none", FIELD(statTypes), 1},
    {"--stat-types=attack spd", FIELD(statTypes), 6},
    {"--stat-types=hp,atk,spd", FIELD(statTypes), 7},
    {"--stat-types=none", FIELD(statTypes), 0},
    {"--stat-types=", FIELD(statTypes), 0},
    {"--nostat-types", FIELD(statTypes), 0},
    {"--stat-changes=mixed", FIELD(statChanges), 0},
    {"--stat-changes=both", FIELD(statChanges), 0},
    {"--stat-changes=buffs-and-nerfs", FIELD(statChanges), 0},
    {"--stat-changes=Buffs and Nerfs", FIELD(statChanges), 0},
    {"--stat-changes=buffs", FIELD(statChanges), 1},
    {"--stat-changes=buffs-only", FIELD(statChanges), 1},
    {"--stat-changes=buffs only", FIELD(statChanges), 1},
    {"--armor-strength=full", FIELD(armorStrength), 0},
    {"--armor-strength=Normal", FIELD(armorStrength), 0},
    {"--armor-strength=1/1", FIELD(armorStrength), 0},
    {"--armor-strength=0", FIELD(armorStrength), 0},
    {"--armor-strength=half", FIELD(armorStrength), 1},
    {"--armor-strength=1/2", FIELD(armorStrength), 1},
    {"--armor-strength=1", FIELD(armorStrength), 1},
    {"--armor-strength=QUARTER", FIELD(armorStrength), 2},
    {"--armor-strength=1/4", FIELD(armorStrength), 2},
    {"--armor-strength=2", FIELD(armorStrength), 2},
    {"--fast-loads=n", FIELD(fastLoads), 0},
    {"--instant-text= y ", FIELD(instantText), 1},
    {"--instant-text=N", FIELD(instantText), 0},
};

// An argument that must be refused, and the exact message that read returns for it.
struct ErrorCase {
    std::string argument;
    std::string message;
};

// These cases show the limits of the trimming. Mode and Y/N values are trimmed of blanks and tabs,
// but a vertical tab is not trimmed. Enemy and dream-priority values are not trimmed, and "ask"
// must be lower case with no blanks. The no- form of a switch that needs a value is refused with
// the same message as a bad value.
const std::vector<ErrorCase> REFUSED_VALUES = {
    {"--mode=x", "--mode requires classic or nightmare"},
    {"--nomode", "--mode requires classic or nightmare"},
    {"--dream-dungeon=yes", "--dream-dungeon requires Y or N"},
    {"--dream-dungeon=", "--dream-dungeon requires Y or N"},
    {"--enemies= swap", "--enemies requires off, shuffle or switch"},
    {"--enemies=4", "--enemies requires off, shuffle or switch"},
    {"--dream-cutscenes=yes", "--dream-cutscenes requires Y (remove them) or N"},
    {"--olen-dream=1", "--olen-dream requires Y (include it) or N"},
    {"--nodoors", "--doors requires Y or N"},
    {"--dream-priority=medium", "--dream-priority requires default, low or high"},
    {"--dream-priority=low ", "--dream-priority requires default, low or high"},
    {"--remove-armor=\vY", "--remove-armor requires Y or N"},
    {"--random-stats=all", "--random-stats requires off, enemies, bosses or both"},
    {"--stat-colors=none", "--stat-colors requires no-change, changed or random"},
    {"--stat-types=hp,mp", "--stat-types takes hp, atk and/or spd (e.g. hp,atk,spd) or none"},
    {"--stat-changes=nerfs", "--stat-changes requires mixed or buffs"},
    {"--armor-strength=1/3", "--armor-strength requires full, half or quarter"},
    {"--nofast-loads", "--fast-loads requires Y or N"},
    {"--instant-text=ASK", "--instant-text requires Y, N or ask"},
    {"--instant-text= ask", "--instant-text requires Y, N or ask"},
};

// A permalink given on the command line, together with one switch; the message is what read
// returns.
struct ConflictCase {
    std::string permalink;
    std::string argument;
    std::string message;  // the conflict, or NO_CLOTH_ARMOR when the switch agrees
};

// When a switch agrees with the permalink, reading goes on to validation. That fails with
// NO_CLOTH_ARMOR because the permalink brings no starting inventory. A disagreeing switch stops
// the reading with the conflict message first.
const std::vector<ConflictCase> PERMALINK_CONFLICTS = {
    {CLASSIC_PERMALINK, "--mode=nightmare", "Mode selection conflicts with permalink"},
    {CLASSIC_PERMALINK, "--mode=classic", NO_CLOTH_ARMOR},
    {NIGHTMARE_PERMALINK, "--mode=classic", "Mode selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--mode=nightmare", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--dream-dungeon=Y", "Dream Dungeon selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--dream-dungeon=N", "Dream Dungeon selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--dream-dungeon=Y", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--enemies=shuffle", "Enemy randomization selection conflicts with permalink"},
    {CLASSIC_PERMALINK, "--enemies=off", NO_CLOTH_ARMOR},
    {NIGHTMARE_PERMALINK, "--enemies=switch", "Enemy randomization selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--enemies=swap", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--dream-cutscenes=Y", "Nightmare cutscene selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--dream-cutscenes=N", "Nightmare cutscene selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--dream-cutscenes=Y", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--olen-dream=N", "Olen's dream selection conflicts with permalink"},
    {CLASSIC_PERMALINK, "--olen-dream=Y", NO_CLOTH_ARMOR},
    {NIGHTMARE_PERMALINK, "--olen-dream=Y", "Olen's dream selection conflicts with permalink"},
    {CLASSIC_PERMALINK, "--doors=Y", "Random Door & Warps selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--doors=N", "Random Door & Warps selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--doors=Y", NO_CLOTH_ARMOR},
    // A Classic permalink carries no dream priority: it reads as none.
    {CLASSIC_PERMALINK, "--dream-priority=default", "Dream priority selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--dream-priority=high", "Dream priority selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--dream-priority=low", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--remove-armor=Y", "Armor removal selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--remove-armor=Y", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--random-stats=both", "Random stats selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--random-stats=both", "Random stats selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--random-stats=bosses", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--stat-types=hp", "Stat types selection conflicts with permalink"},
    {CLASSIC_PERMALINK, "--stat-types=atk+hp", NO_CLOTH_ARMOR},
    {NIGHTMARE_PERMALINK, "--stat-types=hp,atk", "Stat types selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--stat-types=spd,hp", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--stat-changes=buffs", "Stat changes selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--stat-changes=mixed", "Stat changes selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--stat-changes=buffs only", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--armor-strength=half", "Armor strength selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--armor-strength=half", "Armor strength selection conflicts with permalink"},
    {NIGHTMARE_PERMALINK, "--armor-strength=1/4", NO_CLOTH_ARMOR},
    // Not carried by the permalink, or without a conflict test: the switch wins.
    {CLASSIC_PERMALINK, "--lake-shrine=Y", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--stat-colors=random", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--fast-loads=N", NO_CLOTH_ARMOR},
    {CLASSIC_PERMALINK, "--instant-text=Y", NO_CLOTH_ARMOR},
    {NIGHTMARE_PERMALINK, "--instant-text=N", NO_CLOTH_ARMOR},
};

class Switches : public ::testing::Test {
protected:
    // The base preset sets only the starting inventory. It includes Cloth Armor, so a reading with
    // no other errors passes validation and returns an empty string.
    void SetUp() override {
        reader.write_preset("base.json",
                            R"({"randomizerSettings": {"startingInventory": ["Cloth Armor", "Short Boots"]}})");
    }

    // Reads the switch over the base preset; a mode switch keeps the prompts away.
    std::string read_switch(const std::string& argument) {
        std::vector<std::string> arguments{"--preset=base", argument};
        // The substring test also matches "--nomode", so that case is read without an added mode
        // and reaches its own error message.
        if (argument.find("mode") == std::string::npos && argument.find("dream-dungeon") == std::string::npos) {
            arguments.push_back("--mode=classic");
        }
        return reader.read(arguments);
    }

    // Shared by every read in a test. Each read starts again from the defaults, so a table loop
    // does not carry one case's field values into the next.
    SettingsReader reader;
};

TEST_F(Switches, AcceptedWordsSetTheirField) {
    for (const WordCase& c : ACCEPTED_WORDS) {
        // An empty string means the reading ran to its end, through validation, with no error.
        EXPECT_EQ(read_switch(c.argument), "") << c.argument;
        EXPECT_EQ(c.field(reader.settings), c.expected) << c.argument;
    }
}

TEST_F(Switches, RefusedValuesFailWithTheSwitchMessage) {
    for (const ErrorCase& c : REFUSED_VALUES) EXPECT_EQ(read_switch(c.argument), c.message) << c.argument;
}

TEST_F(Switches, SwitchesMustAgreeWithACommandLinePermalink) {
    for (const ConflictCase& c : PERMALINK_CONFLICTS) {
        // No preset is given here, so only the permalink and the single switch make up the record.
        EXPECT_EQ(reader.read({"--permalink=" + c.permalink, c.argument}), c.message)
            << c.permalink << " " << c.argument;
    }
}

TEST_F(Switches, SwitchesWithoutConflictTestReplaceThePermalinksValue) {
    // Lake shrine, stat colours, fast loads and instant text are not compared against the
    // permalink, so their switch values are stored as given.
    EXPECT_EQ(reader.read({"--permalink=" + CLASSIC_PERMALINK, "--lake-shrine=y", "--stat-colors=changed",
                           "--fast-loads=n", "--instant-text=y"}),
              NO_CLOTH_ARMOR);
    EXPECT_TRUE(reader.settings.lakeShrineEarly);
    EXPECT_EQ(reader.settings.statColors, STAT_COLORS_CHANGED);
    EXPECT_FALSE(reader.settings.fastLoads);
    EXPECT_TRUE(reader.settings.instantText);
}

TEST_F(Switches, LaterSwitchesAreNotReadAfterARefusedOne) {
    // The reading stops at the refused enemies switch, so the doors switch after it is never
    // applied and the field keeps its default of false.
    EXPECT_EQ(reader.read({"--preset=base", "--mode=c", "--enemies=all", "--doors=Y"}),
              "--enemies requires off, shuffle or switch");
    EXPECT_FALSE(reader.settings.randomDoors);
}

TEST_F(Switches, ModeSwitchOverridesDreamDungeon) {
    // When a mode switch is present, the dream-dungeon value is not checked at all, so even an
    // invalid word passes.
    EXPECT_EQ(reader.read({"--preset=base", "--mode=nightmare", "--dream-dungeon=whatever"}), "");
    EXPECT_TRUE(reader.settings.dreamDungeonMode);
}

TEST_F(Switches, EitherModeSwitchKeepsBothPromptsAway) {
    // Only the preset line is written, so neither prompt runs. Instant text then stays false
    // because no answer ever sets it.
    for (const std::string argument : {"--mode=n", "--dream-dungeon=y"}) {
        EXPECT_EQ(reader.read({"--preset=base", argument}), "") << argument;
        EXPECT_EQ(reader.output, "Preset: './presets/base.json'\n") << argument;
        EXPECT_TRUE(reader.settings.dreamDungeonMode) << argument;
        EXPECT_FALSE(reader.settings.instantText) << argument;
    }
}

TEST_F(Switches, InstantTextSwitchKeepsOnlyItsOwnPromptAway) {
    // The mode prompt still runs and reads "c"; the instant-text prompt is skipped.
    EXPECT_EQ(reader.read({"--preset=base", "--instant-text=n"}, "c\n"), "");
    EXPECT_EQ(reader.output, "Preset: './presets/base.json'\nMode: Classic or Nightmare? (C/N): ");
}

TEST_F(Switches, AskAsksForInstantTextInPlaceOfTheSwitch) {
    // With ask, the prompt is shown even though the mode switch suppresses prompts, and the "n"
    // answer sets the field to false.
    EXPECT_EQ(reader.read({"--preset=base", "--mode=c", "--instant-text=ask"}, "n\n"), "");
    EXPECT_EQ(reader.output, "Preset: './presets/base.json'\nInstant dialogue text? (Y/N, Enter=Y): ");
    EXPECT_FALSE(reader.settings.instantText);
}

TEST_F(Switches, CommandLinePermalinkReadsNoPresetNoClockAndAsksNothing) {
    // The input offered is never read, nothing is written, and the seed comes from the permalink,
    // since the clock is read zero times. Instant text ends up true with no prompt.
    EXPECT_EQ(reader.read({"--permalink=" + NIGHTMARE_PERMALINK}, "c\nn\n"), NO_CLOTH_ARMOR);
    EXPECT_EQ(reader.output, "");
    EXPECT_EQ(reader.clockReads, 0);
    EXPECT_EQ(reader.settings.seed, 258u);
    EXPECT_TRUE(reader.settings.dreamDungeonMode);
    EXPECT_TRUE(reader.settings.instantText);
}

TEST_F(Switches, AskStillAsksWithACommandLinePermalink) {
    // Ask is the one way to get a prompt when a command-line permalink is given.
    EXPECT_EQ(reader.read({"--permalink=" + NIGHTMARE_PERMALINK, "--instant-text=ask"}, "n\n"), NO_CLOTH_ARMOR);
    EXPECT_EQ(reader.output, "Instant dialogue text? (Y/N, Enter=Y): ");
    EXPECT_FALSE(reader.settings.instantText);
}

TEST_F(Switches, ValidPermalinkGivesItsRecord) {
    // The permalink is built from this record. It includes Cloth Armor, so validation passes and
    // read returns an empty string. "--random-stats=1" agrees with RANDOM_STATS_ENEMIES, and the
    // stat-colours switch replaces the record's value.
    RandomizerSettings expected;
    expected.seed = 77;
    expected.dreamDungeonMode = true;
    expected.dreamPriority = DREAM_PRIORITY_HIGH;
    expected.randomStats = RANDOM_STATS_ENEMIES;
    expected.startingInventory = {ITEM_ID_SHORT_BOOTS, ITEM_ID_CLOTH_ARMOR};
    expected.itemsDistributions[36] = 4;
    EXPECT_EQ(reader.read({"--permalink=" + expected.to_permalink(), "--stat-colors=random", "--random-stats=1"}), "");
    expected.statColors = STAT_COLORS_RANDOM;
    EXPECT_EQ(reader.settings.seed, 77u);
    EXPECT_EQ(reader.settings.dreamPriority, DREAM_PRIORITY_HIGH);
    EXPECT_EQ(reader.settings.randomStats, RANDOM_STATS_ENEMIES);
    EXPECT_EQ(reader.settings.statColors, STAT_COLORS_RANDOM);
    EXPECT_EQ(reader.settings.startingInventory, expected.startingInventory);
    EXPECT_EQ(reader.settings.itemsDistributions, expected.itemsDistributions);
}

TEST_F(Switches, PromptsAndSwitchesOverrideAPermalinkInsideThePreset) {
    // Unlike a command-line permalink, one inside a preset does not block the prompts, and
    // switches override it without a conflict check.
    RandomizerSettings nightmare;
    nightmare.dreamDungeonMode = true;
    nightmare.instantText = false;
    nightmare.enemyRandomization = ENEMIES_SWAP;
    nightmare.startingInventory = {ITEM_ID_CLOTH_ARMOR, ITEM_ID_SHORT_BOOTS};
    reader.write_preset("linked.json", R"({"permalink": ")" + nightmare.to_permalink() + R"("})");
    // "c" answers the mode prompt and overrides the Nightmare mode. The empty line answers the
    // instant-text prompt with yes. The enemies switch replaces swap.
    EXPECT_EQ(reader.read({"--preset=linked", "--enemies=off"}, "c\n\n"), "");
    EXPECT_FALSE(reader.settings.dreamDungeonMode);
    EXPECT_TRUE(reader.settings.instantText);
    EXPECT_EQ(reader.settings.enemyRandomization, ENEMIES_OFF);
}

TEST_F(Switches, EndOfInputAtTheModePromptCancels) {
    // The base preset sets no mode and no input is given, so the mode prompt meets end of input.
    EXPECT_EQ(reader.read({"--preset=base"}), "No mode selection received; generation cancelled");
}

TEST_F(Switches, ReadingStartsFromTheDefaults) {
    // These values are set before reading and must be discarded, replaced by the defaults that the
    // reading starts from.
    reader.settings.crestCount = 2;
    reader.settings.statColors = STAT_COLORS_RANDOM;
    reader.settings.fixedItemSources = {{3, 4}};
    EXPECT_EQ(reader.read({"--preset=base", "--mode=c"}), "");
    EXPECT_EQ(reader.settings.crestCount, 7);
    EXPECT_EQ(reader.settings.statColors, STAT_COLORS_NO_CHANGE);
    EXPECT_TRUE(reader.settings.fixedItemSources.empty());
}

TEST_F(Switches, ValidationEndsTheReading) {
    // A starting health of 51 is outside the range from 1 to 50, so validation fails even though
    // the inventory and mode are valid.
    reader.write_preset("poor.json", R"({"gameSettings": {"startingHealth": 51},
        "randomizerSettings": {"startingInventory": ["Cloth Armor", "Short Boots"]}})");
    EXPECT_EQ(reader.read({"--preset=poor", "--mode=c"}), "Starting health must be between 1 and 50");
}

}  // namespace
}  // namespace kelmora
