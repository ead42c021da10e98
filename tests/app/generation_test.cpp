/*
 * Checks what a generation prints and writes. It covers the settings summary for combinations of
 * RandomizerSettings, how the image and log paths are completed from the options and the hash
 * sentence, and how the log file is written and how its failures read. It also covers how an enemy
 * plan is grouped for the log, and which keys the log from randomize() holds with and without
 * spoilers, a solver debug log and a placements file. Most tests build a FixtureRun from switches,
 * change its settings after reading, then compare what randomize() returns or prints.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/argument_map.hpp"
#include "app/enemy_type_name.hpp"
#include "app/game_files_environment.hpp"
#include "app/generate_seed.hpp"
#include "app/output_paths.hpp"
#include "app/randomize_world.hpp"
#include "app/settings_summary.hpp"
#include "support/child_process.hpp"
#include "support/disc_generation.hpp"
#include "support/fixture_generation.hpp"
#include "support/money_values_guard.hpp"
#include "support/scratch_folder.hpp"
#include "support/world_checks.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;
using testing::message_of;
using testing::FixtureRun;
using testing::keys_of;
using testing::ScratchFolder;

// The defaults print Classic with armor, full strength, faster loads on and enemies off. statTypes
// 0 prints none, and with random stats off no Stat colours line appears.
TEST(SettingsSummary, LinesForTheSettings) {
    RandomizerSettings classic;
    classic.statTypes = 0;
    EXPECT_EQ(settings_summary(classic),
              "Mode: Classic\n"
              "Armor in item pool: YES\n"
              "Armor strength: full\n"
              "Stat types: none\n"
              "Random stats: off (a third each 0.5x, 1x, 1.5x)\n"
              "Faster loads: ON\n"
              "Instant text: OFF\n"
              "Enemies: off\n");

    // Every field below moves off its default, so each line takes its other wording. With
    // dreamPriority 0 the Nightmare summary prints a Dream chests line built from
    // dreamProgressionWeight 3 instead of a Dream priority percentage.
    RandomizerSettings nightmare;
    nightmare.dreamDungeonMode = true;
    nightmare.dreamPriority = 0;
    nightmare.dreamProgressionWeight = 3;
    nightmare.removeArmor = true;
    nightmare.armorStrength = 2;
    nightmare.randomStats = 3;
    nightmare.statColors = 2;
    nightmare.statChanges = true;
    // The expected lines match statTypes 7 to HP ATK SPD; further down, 1 prints HP and 6 prints
    // ATK SPD.
    nightmare.statTypes = 7;
    nightmare.fastLoads = false;
    nightmare.instantText = true;
    nightmare.enemyRandomization = 3;
    nightmare.removeDreamCutscenes = true;
    nightmare.olenDream = false;
    EXPECT_EQ(settings_summary(nightmare),
              "Mode: Nightmare (nightmares asked at the dreamers' front doors in Inoa, dream houses closed; dream "
              "chests shuffled)\n"
              "Armor in item pool: NO (Herbs instead)\n"
              "Armor strength: quarter\n"
              "Dream chests: 3x as likely to hold a progression item\n"
              "Stat colours: random\n"
              "Stat types: HP ATK SPD\n"
              "Random stats: both (a third of the types / bosses 1.5x)\n"
              "Faster loads: OFF\n"
              "Instant text: ON (current page; confirmation retained)\n"
              "Enemies: swap\n"
              "Nightmare cutscenes: removed\n"
              "Olen's dream: left out\n");

    // The same settings are changed in four places to reach the other wordings: a nonzero
    // dreamPriority replaces the Dream chests line with a percentage, statColors 0 prints no
    // change and armorStrength 1 prints half.
    nightmare.dreamPriority = 50;
    nightmare.statColors = 0;
    nightmare.statTypes = 1;
    nightmare.armorStrength = 1;
    const std::string text = settings_summary(nightmare);
    EXPECT_NE(text.find("Armor strength: half\n"), std::string::npos);
    EXPECT_NE(text.find("\nDream priority: 50% of progression items in dream chests\n"), std::string::npos);
    EXPECT_NE(text.find("\nStat colours: no change\n"), std::string::npos);
    // The space after HP is part of the expected line, just as the summary prints it when ATK and
    // SPD are off.
    EXPECT_NE(text.find("\nStat types: HP \n"), std::string::npos);
}

// The words that the records above leave out, and the lines that only some
// combinations of mode, dream priority and random stats print. A Classic
// permalink reads without a dream priority, so Classic meets priority 0.
TEST(SettingsSummary, LinesByModeAndRandomStats) {
    // Each case changes default settings and expects the text to be found exactly when printed is
    // true, so the false cases prove that a line is left out.
    struct Case {
        const char* what;
        std::function<void(RandomizerSettings&)> change;
        std::string text;  // whole lines, or the start of one
        bool printed;
    };
    const std::vector<Case> cases{
        {"Classic without dream priority", [](RandomizerSettings& s) { s.dreamPriority = 0; }, "Dream ", false},
        {"Classic with Nightmare options",
         [](RandomizerSettings& s) {
             s.removeDreamCutscenes = true;
             s.olenDream = false;
         },
         "Nightmare cutscenes: ", false},
        {"Nightmare with low priority",
         [](RandomizerSettings& s) {
             s.dreamDungeonMode = true;
             s.dreamPriority = 25;
         },
         "\nDream priority: 25% of progression items in dream chests\n", true},
        {"Nightmare keeping cutscenes and Olen's dream", [](RandomizerSettings& s) { s.dreamDungeonMode = true; },
         "\nNightmare cutscenes: kept\nOlen's dream: included\n", true},
        {"colours without random stats", [](RandomizerSettings& s) { s.statColors = 2; }, "Stat colours: ", false},
        {"colours with random stats for enemies",
         [](RandomizerSettings& s) {
             s.randomStats = 1;
             s.statColors = 1;
         },
         "\nStat colours: changed\n", true},
        {"random stats for enemies, mixed", [](RandomizerSettings& s) { s.randomStats = 1; },
         "\nRandom stats: enemies (a third each 0.5x, 1x, 1.5x)\n", true},
        {"random stats for bosses, buffs",
         [](RandomizerSettings& s) {
             // With random stats on, the default colours and stat types now print, as no change
             // and HP ATK, and statChanges switches the bracket to the types/bosses wording.
             s.randomStats = 2;
             s.statChanges = true;
         },
         "\nStat colours: no change\nStat types: HP ATK \nRandom stats: bosses (a third of the types / bosses 1.5x)\n",
         true},
        {"buffs without random stats", [](RandomizerSettings& s) { s.statChanges = true; },
         "\nRandom stats: off (a third of the types / bosses 1.5x)\n", true},
        {"attack and speed", [](RandomizerSettings& s) { s.statTypes = 6; }, "\nStat types: ATK SPD\n", true},
        {"enemies shuffled", [](RandomizerSettings& s) { s.enemyRandomization = 1; }, "\nEnemies: shuffle\n", true},
        {"enemy types switched", [](RandomizerSettings& s) { s.enemyRandomization = 2; }, "\nEnemies: switch\n", true},
    };
    for (const Case& test : cases) {
        RandomizerSettings settings;
        test.change(settings);
        const std::string summary = settings_summary(settings);
        EXPECT_EQ(summary.find(test.text) != std::string::npos, test.printed) << test.what << ":\n" << summary;
    }
}

TEST(OutputPaths, CompletedFromTheOptionsAndTheHashSentence) {
    struct Case {
        std::string image, log, expectedImage, expectedLog;
    };
    const std::string hash = "Four Words Of Hash";
    // An image path names a file only when its extension, taken from the last full stop of the
    // file name, is exactly .bin, so GAME.BIN is a folder; any other path is a folder that gets
    // the hash sentence plus .bin. An empty path becomes the current folder.
    const std::vector<Case> cases{
        {"", "", "./Four Words Of Hash.bin", "./Four Words Of Hash.json"},
        {"out/game.bin", "", "out/game.bin", "out/game.json"},
        {"out", "", "out/Four Words Of Hash.bin", "out/Four Words Of Hash.json"},
        {"game.iso", "", "game.iso/Four Words Of Hash.bin", "game.json"},
        {"GAME.BIN", "", "GAME.BIN/Four Words Of Hash.bin", "GAME.json"},
        {"out/game.bin", "logs", "out/game.bin", "logs/Four Words Of Hash.json"},
        {"", "run.json", "./Four Words Of Hash.bin", "run.json"},
        // The extension is the text from the last full stop of the file
        // name, so a name that is only an extension is a file.
        {".bin", "", ".bin", ".json"},
        {"out/.bin", "", "out/.bin", "out/.json"},
        {"out.d/game", "", "out.d/game/Four Words Of Hash.bin", "out.d/game/Four Words Of Hash.json"},
        {"..", "", "../Four Words Of Hash.bin", "../Four Words Of Hash.json"},
        {".", "", "./Four Words Of Hash.bin", "./Four Words Of Hash.json"},
        {"out/", ".json", "out/Four Words Of Hash.bin", ".json"},
        // Only a log path that follows the image takes ".json" in place of
        // its extension; one given with another is a folder.
        {"game.iso", "notes.txt", "game.iso/Four Words Of Hash.bin", "notes.txt/Four Words Of Hash.json"},
        {"out", "run.json", "out/Four Words Of Hash.bin", "run.json"},
    };
    // With no log path, an image path that has an extension gives the log by swapping that
    // extension for .json, so game.iso gives game.json while the image goes inside game.iso. A
    // path without an extension, such as out, is a folder that takes both files.
    for (const Case& test : cases) {
        std::string image = test.image;
        std::string log = test.log;
        resolve_output_paths(image, log, hash);
        EXPECT_EQ(image, test.expectedImage) << test.image << " / " << test.log;
        EXPECT_EQ(log, test.expectedLog) << test.image << " / " << test.log;
    }
}

// The log is dumped with a four-space indent, keeps the ordered_json key order (b before a),
// writes é as it is and ends at the closing brace with no line feed. Open and write failures throw
// a message with the path and the system's error text.
TEST(LogFile, WrittenWithoutFinalLineFeedAndFailuresAreErrors) {
    ScratchFolder folder;
    const ordered_json log = ordered_json::parse(R"({"b": 1, "a": "é"})");
    ASSERT_EQ(message_of([&] { write_log_file(log, folder.file("log.json")); }), "");
    EXPECT_EQ(testing::read_text_file(folder.file("log.json")), "{\n    \"b\": 1,\n    \"a\": \"é\"\n}");

    const std::string missing = folder.file("missing/log.json");
    EXPECT_EQ(message_of([&] { write_log_file(log, missing); }),
              "Could not open output log file for writing at path '" + missing + "': No such file or directory");
    // /dev/full opens but refuses writes, so the write failure is checked apart from the open
    // failure; the check is skipped where the device does not exist.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(message_of([&] { write_log_file(log, "/dev/full"); }),
                  "Could not write output log file at path '/dev/full': No space left on device");
    }
}

// A log of an earlier generation under the same name stays whole when the
// new one cannot be written.
TEST(LogFile, FailedWriteLeavesAnEarlierLogWhole) {
    ScratchFolder folder;
    const std::string path = folder.file("log.json");
    // The earlier log is written with no size limit. Only the 10000-character new log meets the
    // 4096-byte cap set by the child's setup step, and the earlier text must still read back
    // unchanged.
    write_log_file(ordered_json::parse(R"({"earlier": 1})"), path);
    const ordered_json log = {{"long", std::string(10000, 'x')}};
    EXPECT_EQ(testing::in_child_process([] { testing::limit_file_size(4096); },
                                        [&] { return message_of([&] { write_log_file(log, path); }); }),
              "Could not write output log file at path '" + path + "': File too large");
    EXPECT_EQ(testing::read_text_file(path), "{\n    \"earlier\": 1\n}");
}

TEST(EnemyLog, NamesAndPlanByMap) {
    // 329 and 473 have names; 330 has none and falls back to Enemy, as 999 does in the plan below.
    EXPECT_EQ(enemy_type_name(329), "Slime Gel");
    EXPECT_EQ(enemy_type_name(473), "Firebird Lv.1");
    EXPECT_EQ(enemy_type_name(330), "Enemy");

    // Each entry reads as map, index on the map, old type and new type, as the expected text
    // shows: {7, 2, 335, 329} prints #2 Beannoid -> Slime Gel under Map 7. Entries whose old and
    // new types match, such as {3, 0, 338, 338} and {9, 0, 410, 410}, are left out, so Map 9 never
    // appears; maps keep the order in which they first appear.
    const std::vector<EnemyReplacement> plan{
        {7, 2, 335, 329}, {3, 0, 338, 338}, {3, 1, 441, 437}, {7, 4, 999, 335}, {9, 0, 410, 410}, {3, 5, 335, 428},
    };
    EXPECT_EQ(enemy_plan_by_map(plan).dump(),
              R"json({"Map 7":["#2 Beannoid -> Slime Gel","#4 Enemy -> Beannoid"],)json"
              R"json("Map 3":["#1 Rock Turtle Lv.2 -> Rock Turtle Lv.1","#5 Beannoid -> Ghost Lv.1"]})json");
    // The mapping is keyed by old type. Beannoid (335) appears twice, and the later entry's Ghost
    // Lv.1 replaces Slime Gel while the key keeps the place of its first appearance.
    EXPECT_EQ(enemy_type_mapping(plan).dump(),
              R"json({"Beannoid":"Ghost Lv.1","Rock Turtle Lv.2":"Rock Turtle Lv.1","Enemy":"Beannoid"})json");

    // A plan that changes nothing gives an empty object from both functions.
    const std::vector<EnemyReplacement> unchanged{{1, 0, 329, 329}};
    EXPECT_EQ(enemy_plan_by_map(unchanged), ordered_json::object());
    EXPECT_EQ(enemy_type_mapping(unchanged), ordered_json::object());
}

TEST(RandomizeWorld, LogKeysWithSpoilers) {
    struct Case {
        std::vector<std::string> switches;
        uint8_t enemies;
        std::vector<std::string> keys;
    };
    // Keys come in a fixed order: doors joins only with --doors=Y, and enemy mode 0 adds no
    // enemies key.
    const std::vector<Case> cases{
        {{"--mode=classic"},
         0,
         {"permalink", "hashSentence", "gameSettings", "randomizerSettings", "hints", "itemSources", "playthrough"}},
        {{"--mode=classic", "--doors=Y"},
         0,
         {"permalink", "hashSentence", "gameSettings", "randomizerSettings", "doors", "hints", "itemSources",
          "playthrough"}},
    };
    for (const Case& test : cases) {
        FixtureRun run(test.switches);
        ASSERT_EQ(run.failure, "");
        run.reader.settings.enemyRandomization = test.enemies;
        const ordered_json log = run.randomize();
        EXPECT_EQ(keys_of(log), test.keys) << int(test.enemies);
        // The first 22 characters are the blank line and the Randomizing world... line, so nothing
        // is printed before them.
        EXPECT_EQ(run.out.str().substr(0, 22), "\nRandomizing world...\n");
        // The permalink comes from the settings as they stand at randomize(), after the enemy mode
        // was overwritten.
        EXPECT_EQ(log["permalink"], run.reader.settings.to_permalink());
        EXPECT_TRUE(log["playthrough"].is_object());
    }
}

TEST(RandomizeWorld, WithoutSpoilersTheLogHoldsOnlyTheSettingsAndNoDebugLog) {
    ScratchFolder folder;
    FixtureRun run({"--mode=classic", "--doors=Y"});
    // With spoilers off, doors stays in the log but enemies does not, even in mode 3, and the
    // --debuglog file is never created.
    run.reader.settings.allowSpoilerLog = false;
    run.reader.settings.enemyRandomization = 3;
    const ordered_json log = run.randomize({"--debuglog=" + folder.file("debug.json")});
    EXPECT_EQ(keys_of(log),
              (std::vector<std::string>{"permalink", "hashSentence", "gameSettings", "randomizerSettings", "doors"}));
    EXPECT_FALSE(std::filesystem::exists(folder.file("debug.json")));
}

// A whole generation from a preset that turns spoilers and money drops off:
// the console says so, the log holds only the settings, and a solver log,
// which is then never written, is not checked against the other files
// either, even where it names the log itself.
TEST(Generation, PresetWithoutSpoilersOrMoneyDrops) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder.file("presets"));
    ordered_json preset = testing::fixture_preset();
    preset["randomizerSettings"]["allowSpoilerLog"] = false;
    preset["gameSettings"] = {{"moneyDrops", false}, {"startingGold", 40}};
    std::ofstream(folder.file("presets/quiet.json")) << preset.dump();
    const testing::MoneyValuesGuard restored(0, 0);

    // The same path is given to --outputlog and --debuglog. With spoilers off no solver log is
    // written, so the run must not stop on the shared name, and the file ends up holding the four
    // settings keys.
    const std::string log_path = folder.file("log.json");
    std::ostringstream out;
    ASSERT_EQ(testing::run_fixture_generation({"--preset=quiet", "--mode=classic", "--only-logic",
                                               "--outputlog=" + log_path, "--debuglog=" + log_path},
                                              GameFilesEnvironment(), out, folder.path()),
              "")
        << out.str();
    const std::string text = out.str();
    // The Money drops line that the preset turns off follows Enemies: off, and a blank line
    // separates the summary from randomizing.
    EXPECT_NE(text.find("\nEnemies: off\nMoney drops: OFF (shops bought with money found)\n\nRandomizing world...\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nGeneration log written into \"" + log_path + "\".\n"), std::string::npos) << text;
    // With spoilers off the console names a Generation log and never mentions a Spoiler log.
    EXPECT_EQ(text.find("Spoiler log"), std::string::npos) << text;
    EXPECT_EQ(keys_of(ordered_json::parse(testing::read_text_file(log_path))),
              (std::vector<std::string>{"permalink", "hashSentence", "gameSettings", "randomizerSettings"}));
}

TEST(RandomizeWorld, DebugLogHoldsTheSolverSteps) {
    ScratchFolder folder;
    FixtureRun run({"--mode=classic"});
    run.randomize({"--debuglog=" + folder.file("debug.json")});
    const ordered_json debug = ordered_json::parse(testing::read_text_file(folder.file("debug.json")));
    // The solver log holds the steps and requiredItems keys, in that order.
    EXPECT_EQ(keys_of(debug), (std::vector<std::string>{"steps", "requiredItems"}));

    // A solver log that cannot be opened or written only prints a warning with the path and the
    // system error text; randomize() still returns.
    FixtureRun unwritable({"--mode=classic"});
    unwritable.randomize({"--debuglog=" + folder.file("missing/debug.json")});
    EXPECT_NE(unwritable.out.str().find("Warning: Could not write the solver log file at path \"" +
                                        folder.file("missing/debug.json") + "\": No such file or directory.\n"),
              std::string::npos);
    if (std::filesystem::exists("/dev/full")) {
        FixtureRun full({"--mode=classic"});
        full.randomize({"--debuglog=/dev/full"});
        EXPECT_NE(full.out.str().find("Warning: Could not write the solver log file at path \"/dev/full\": No space "
                                      "left on device.\n"),
                  std::string::npos);
    }
}

TEST(RandomizeWorld, PlacementFile) {
    ScratchFolder folder;
    // Saves the text into the scratch folder and returns the --placements switch that names the
    // file.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder.file(name), std::ios::binary) << text;
        return "--placements=" + folder.file(name);
    };
    const std::string source = "Overworld B4: Chest in Nava's cabin";
    {
        FixtureRun run({"--mode=classic"});
        // A placements file maps an item source name to an item name, and that source then holds
        // that item.
        const ordered_json log = run.randomize({write("set.json", R"({")" + source + R"(": "Nothing"})")});
        EXPECT_EQ(run.reader.world.item_source(source)->item->name, "Nothing");
    }
    FixtureRun plain({"--mode=classic"});
    const ordered_json expected = plain.randomize();
    // An empty object places nothing, so its log must equal the log of a run with no file and the
    // same switches, which also needs randomization to repeat for equal settings.
    FixtureRun empty({"--mode=classic"});
    EXPECT_EQ(empty.randomize({write("empty.json", "{}")}), expected);

    const struct {
        std::string option;
        std::string message;
    } failures[]{
        {"--placements=" + folder.file("absent.json"), "Could not open placements file"},
        {"--placements=" + folder.path().string(), "Could not open placements file"},
        {write("array.json", R"(["Nothing"])"), "No ItemSource with name '0'"},
        {write("item.json", R"({")" + source + R"(": "No such item"})"), "Could not find item with name 'No such item'"},
    };
    for (const auto& failure : failures) {
        FixtureRun run({"--mode=classic"});
        const std::string message = message_of([&] { run.randomize({failure.option}); });
        EXPECT_NE(message.find(failure.message), std::string::npos) << message;
    }
    FixtureRun comments({"--mode=classic"});
    // A comment in the placements file is not accepted: nlohmann::json::parse_error escapes
    // randomize() instead of being turned into a message.
    EXPECT_THROW(comments.randomize({write("comment.json", "// no\n{}")}), nlohmann::json::parse_error);
}

}  // namespace
}  // namespace kelmora
