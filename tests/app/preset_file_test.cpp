/*
 * Tests how a preset name becomes a file path inside ./presets, and how a preset file is read
 * through SettingsReader. The reader supplies the arguments and typed input, captures the printed
 * output, and counts reads of a settable clock. Tests check the prompts and their order, the
 * default preset on an empty answer or at end of input, the error messages for missing, misplaced
 * or out-of-folder files, comments inside presets, and a fresh seed from the clock on each read.
 */
#include "app/preset_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/argument_map.hpp"
#include "app/settings_environment.hpp"
#include "base/randomizer_exception.hpp"
#include "support/settings_reader.hpp"

namespace kelmora {
namespace {

// Compared as exact printed text, together with the lines that follow it.
const std::string PRESET_QUESTION =
    "Please specify a preset name (name of a file inside the 'presets' folder, leave empty for default): ";
// A valid preset with the smallest content these tests need.
const std::string MINIMAL_PRESET = R"({"randomizerSettings": {"startingInventory": ["Cloth Armor", "Short Boots"]}})";

TEST(PresetPath, NameRules) {
    struct Case {
        std::string name;
        std::string path;
    };
    // Only the piece after the last '/' is kept, and ".json" is added unless the name already ends
    // in lower-case ".json". So "fast.JSON" becomes "fast.JSON.json", and ".." becomes "...json".
    const std::vector<Case> cases = {
        {"", "./presets/default.json"},
        {"fast", "./presets/fast.json"},
        {"myfolder/fast", "./presets/fast.json"},
        {"fast.json", "./presets/fast.json"},
        {"fast.JSON", "./presets/fast.JSON.json"},
        {"x/", "./presets/x/.json"},  // one piece only: the name stays whole
        {".json", "./presets/.json"},
        {"json", "./presets/json.json"},
        {"/etc/passwd", "./presets/passwd.json"},
        {"a/../b", "./presets/b.json"},
        {"..", "./presets/...json"},  // a file name inside the folder, not a step out of it
    };
    for (const Case& c : cases) EXPECT_EQ(preset_path(c.name), c.path) << c.name;
}

TEST(PresetPath, NamesThatWouldLeaveTheFolderAreRefused) {
    // The '/' form and backslash forms that climb out of the folder are all refused, matched by a
    // phrase within the message.
    for (const std::string name : {"../", "..\\secret", "a\\..\\..\\b"}) {
        try {
            preset_path(name);
            ADD_FAILURE() << name;
        } catch (const RandomizerException& e) {
            EXPECT_NE(std::string(e.what()).find("points outside the 'presets' folder"), std::string::npos) << name;
        }
    }
}

// Each test gets a fresh SettingsReader with its own working folder.
class PresetRoad : public ::testing::Test {
protected:
    SettingsReader reader;
};

TEST_F(PresetRoad, EmptyAnswerReadsTheDefaultPresetThenAsksModeAndInstantText) {
    reader.write_preset("default.json", MINIMAL_PRESET);
    // The input gives an empty preset answer, 'n' for Nightmare, then Enter, which means yes to
    // instant text.
    EXPECT_EQ(reader.read({}, "\nn\n\n"), "");
    EXPECT_EQ(reader.output, PRESET_QUESTION + "Preset: './presets/default.json'\n" +
                                 "Mode: Classic or Nightmare? (C/N): " + "Instant dialogue text? (Y/N, Enter=Y): ");
    EXPECT_TRUE(reader.settings.dreamDungeonMode);
    EXPECT_TRUE(reader.settings.instantText);
    // The seed is the low 32 bits of the clock in microseconds.
    EXPECT_EQ(reader.clockReads, 1);
    EXPECT_EQ(reader.settings.seed, 0x89ABCDEFu);
}

TEST_F(PresetRoad, EndOfInputAtThePresetQuestionReadsTheDefaultPreset) {
    reader.write_preset("default.json", MINIMAL_PRESET);
    // The input ends at the first question, which counts as an empty answer. With the mode given
    // as an option, nothing more is printed.
    EXPECT_EQ(reader.read({"--mode=c"}, ""), "");
    EXPECT_EQ(reader.output, PRESET_QUESTION + "Preset: './presets/default.json'\n");
}

TEST_F(PresetRoad, OptionNamesThePresetInsideThePresetsFolder) {
    reader.write_preset("fast.json", MINIMAL_PRESET);
    reader.write_preset("x/.json", MINIMAL_PRESET);
    reader.write_preset("fast.JSON.json", MINIMAL_PRESET);
    struct Case {
        std::string option;
        std::string path;
    };
    // Options are trimmed of spaces and tabs, then follow preset_path's rules. The reader is
    // reused, and its output holds only the latest read.
    for (const Case& c : std::vector<Case>{{"  myfolder/fast \t", "./presets/fast.json"},
                                           {"fast.json", "./presets/fast.json"},
                                           {"fast.JSON", "./presets/fast.JSON.json"},
                                           {"x/", "./presets/x/.json"}}) {
        EXPECT_EQ(reader.read({"--preset=" + c.option, "--mode=c"}), "") << c.option;
        EXPECT_EQ(reader.output, "Preset: '" + c.path + "'\n") << c.option;
    }
}

TEST_F(PresetRoad, BlankOptionAsksForTheName) {
    reader.write_preset("fast.json", MINIMAL_PRESET);
    // A blank option counts as absent, so the question is asked and the answer is trimmed.
    EXPECT_EQ(reader.read({"--preset= ", "--mode=c"}, " fast \n"), "");
    EXPECT_EQ(reader.output, PRESET_QUESTION + "Preset: './presets/fast.json'\n");
}

TEST_F(PresetRoad, MissingPresetNamesThePathItTried) {
    // The failure comes before the "Preset:" line is printed, so the output stays empty.
    EXPECT_EQ(reader.read({"--preset=none", "--mode=c"}),
              "Could not open preset file at given path './presets/none.json'");
    EXPECT_EQ(reader.output, "");
}

TEST_F(PresetRoad, FolderInPlaceOfThePresetCannotBeOpened) {
    // A folder with the preset's name fails with the same message as a missing file.
    std::filesystem::create_directories(reader.workingFolder / "presets" / "folder.json");
    EXPECT_EQ(reader.read({"--preset=folder", "--mode=c"}),
              "Could not open preset file at given path './presets/folder.json'");
    EXPECT_EQ(reader.output, "");
}

TEST_F(PresetRoad, PresetOutsideTheFolderIsNotRead) {
    // A preset-like file next to the presets folder must stay out of reach.
    std::ofstream(reader.workingFolder / ".json") << MINIMAL_PRESET;
    // "../" would name the .json file written just above, but it is refused before any file is
    // opened.
    const std::string message = reader.read({"--preset=../", "--mode=c"});
    EXPECT_NE(message.find("points outside the 'presets' folder"), std::string::npos) << message;
    EXPECT_EQ(reader.output, "");
}

TEST_F(PresetRoad, MalformedPresetIsTheJsonLibrarysParseError) {
    reader.write_preset("broken.json", "{\"seed\": ");
    try {
        std::istringstream in;
        std::ostringstream out;
        const char* argv[] = {"kelmora_randomizer", "--preset=broken"};
        // Called directly because the reader reports errors as messages, whereas here the
        // parse_error must reach the caller unchanged.
        read_preset_file(ArgumentMap(2, argv),
                         SettingsEnvironment{in, out, [] { return uint64_t{0}; }, reader.workingFolder});
        ADD_FAILURE() << "no parse error";
    } catch (const nlohmann::json::parse_error&) {
    }
}

TEST_F(PresetRoad, PresetsMayHoldComments) {
    // A line comment goes before the JSON, and a block comment is inserted after its opening
    // brace.
    reader.write_preset("commented.json", "// settings for a test\n" + MINIMAL_PRESET.substr(0, 1) +
                                              "/* the seed */ \"seed\": 7, " + MINIMAL_PRESET.substr(1));
    EXPECT_EQ(reader.read({"--preset=commented", "--mode=c"}), "");
    EXPECT_EQ(reader.settings.seed, 7u);
}

TEST_F(PresetRoad, EveryReadAsksAgainAndTakesANewSeed) {
    reader.write_preset("default.json", MINIMAL_PRESET);
    EXPECT_EQ(reader.read({}, "\nc\ny\n"), "");
    const uint32_t first = reader.settings.seed;
    // One clock step moves the seed by one, showing the seed is taken again on each read.
    reader.clock += 1;
    EXPECT_EQ(reader.read({}, "\nc\nn\n"), "");
    EXPECT_EQ(reader.settings.seed, first + 1);
    EXPECT_FALSE(reader.settings.instantText);
    EXPECT_EQ(reader.clockReads, 2);
    EXPECT_NE(reader.output.find("Instant dialogue text?"), std::string::npos);
}

}  // namespace
}  // namespace kelmora
