// Every file a generation writes is checked against every file it reads and
// against the others it writes, and for whether it can be written, once,
// before anything is written: the program stops with one line naming the
// files and the option to change, and nothing in its folder changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/disc_generation.hpp"
#include "support/program_run.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramOutcome;
using testing::RandomizerFolder;
using testing::with;

// The base arguments of every refused case; because of --preset=default, "./presets/default.json"
// counts as the preset the run reads in the preset cases below.
const std::vector<std::string> CLASSIC{"--mode=classic", "--instant-text=N", "--preset=default"};

// Parent folders are made first, so nested names such as "tmp_dump/DATA/ETC_USA.R" can be created.
// Binary mode writes the text byte for byte, and the default text "mine" only marks the file as
// one the program must leave alone.
void make_file(const RandomizerFolder& folder, const std::string& name, const std::string& text = "mine") {
    fs::create_directories(fs::path(folder.file(name)).parent_path());
    std::ofstream(folder.file(name), std::ios::binary) << text;
}

// The target is stored exactly as given and resolves from the link's own folder: target
// "DATAS.BIN" for the name "given/KELM_CD.EXE" points at "given/DATAS.BIN".
void make_link(const RandomizerFolder& folder, const std::string& target, const std::string& name) {
    fs::create_symlink(target, folder.file(name));
}

// The mode is set after creation so the folder gets exactly these bits. Only the last folder of
// the name gets them; parents made along the way keep the usual bits.
void make_folder(const RandomizerFolder& folder, const std::string& name, fs::perms mode = fs::perms(0755)) {
    fs::create_directories(folder.file(name));
    fs::permissions(folder.file(name), mode);
}

// The files of the patched-files road.
void make_given_files(const RandomizerFolder& folder) {
    // Both files sit in "given", the folder GIVEN names with --datas and --exe; their contents are
    // never read by the checks.
    make_file(folder, "given/DATAS.BIN", "the player's data archive");
    make_file(folder, "given/KELM_CD.EXE", "the player's executable");
}

// Selects the patched-files road in place of the disc image; every case below that passes these
// also creates both files in its setup.
const std::vector<std::string> GIVEN{"--datas=given/DATAS.BIN", "--exe=given/KELM_CD.EXE"};

// One refused run: a label for the trace, a setup step on a fresh folder, the arguments added to
// CLASSIC, and the expected text after "ERROR: ".
struct Case {
    const char* what;
    std::function<void(const RandomizerFolder&)> arrange;
    std::vector<std::string> arguments;
    std::string error;  // the line after "ERROR: "
    // When true, the scratch folder is opened to every user and the flag is passed to the run; the
    // cases that set it depend on permission bits.
    bool unprivileged = false;
};

// Runs each case and checks that it stopped with its one line and that
// nothing in the folder changed.
void expect_refused(const std::vector<Case>& cases) {
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh folder for each case, so files one setup makes cannot affect the next case.
        RandomizerFolder folder(RandomizerFolder::Image::Blank);
        // Done before the setup, so the folders the setup makes keep their own modes, e.g. the
        // 0555 "out" folder.
        if (test.unprivileged) fs::permissions(folder.scratch.path(), fs::perms(0777));
        test.arrange(folder);
        // Taken after the setup, so only changes made by the program itself show up as a
        // difference.
        const std::string before = testing::folder_snapshot(folder.scratch.path().string());
        const ProgramOutcome run = folder.run(with(CLASSIC, test.arguments), {std::nullopt, test.unprivileged});
        EXPECT_EQ(run.exitCode, 1) << run.out;
        // The whole stderr must be exactly one line, newline included, so a warning or a second
        // error also fails the case.
        EXPECT_EQ(run.err, "ERROR: " + test.error + "\n");
        // The banner must not appear: a refusal printed after "Randomizing world..." came after
        // the long work had begun.
        EXPECT_EQ(run.out.find("Randomizing world..."), std::string::npos) << run.out;
        // An unchanged snapshot shows that nothing was created, replaced or removed, not even a
        // partial output.
        EXPECT_EQ(testing::folder_snapshot(folder.scratch.path().string()), before);
    }
}

// For cases where the blank folder, with its "input.bin", is all the run needs.
const auto nothing = [](const RandomizerFolder&) {};

// No output is a file the run reads, by any path.
TEST(RunFiles, AnOutputThatIsAnInputIsRefused) {
    // Each case makes one output a file the run reads, by the same name, through "..", through a
    // symbolic or a hard link, or by a renamed input. Each message quotes the output as typed and
    // the input as the run names it, e.g. "./input.bin".
    expect_refused({
        {"the solver log is the input image",
         nothing,
         {"--debuglog=input.bin", "--outputrom=game.bin"},
         "The solver log \"input.bin\" is the input image \"./input.bin\", which it would replace: name another with "
         "--debuglog"},
        {"the solver log is the data archive given",
         make_given_files,
         with(GIVEN, {"--debuglog=given/DATAS.BIN"}),
         "The solver log \"given/DATAS.BIN\" is the file given with --datas \"given/DATAS.BIN\", which it would "
         "replace: name another with --debuglog"},
        {"the logic graph is a link to the input image",
         [](const RandomizerFolder& folder) { make_link(folder, "input.bin", "logic.dot"); },
         {"--graph", "--outputrom=game.bin"},
         "The logic graph \"./logic.dot\" is the input image \"./input.bin\", which it would replace: leave out "
         "--graph or move \"./logic.dot\" away"},
        {"the logic graph of a logic-only run",
         [](const RandomizerFolder& folder) { make_link(folder, "input.bin", "logic.dot"); },
         {"--graph", "--only-logic", "--outputlog=log.json"},
         "The logic graph \"./logic.dot\" is the input image \"./input.bin\", which it would replace: leave out "
         "--graph or move \"./logic.dot\" away"},
        {"the log of a logic-only run is a link to the input image",
         [](const RandomizerFolder& folder) { make_link(folder, "input.bin", "l.json"); },
         {"--only-logic", "--outputlog=l.json"},
         "The log \"l.json\" is the input image \"./input.bin\", which it would replace: name another with "
         "--outputlog"},
        {"the output image is a hard link to the input image",
         [](const RandomizerFolder& folder) { fs::create_hard_link(folder.file("input.bin"), folder.file("copy.bin")); },
         {"--outputrom=copy.bin"},
         "The output image \"copy.bin\" is the input image \"./input.bin\", which it would replace: name another with "
         "--outputrom"},
        {"the cue sheet is the input image",
         [](const RandomizerFolder& folder) { fs::rename(folder.file("input.bin"), folder.file("disc.cue")); },
         {"--input=disc.cue", "--outputrom=disc.bin"},
         "The cue sheet \"disc.cue\" is the input image \"disc.cue\", which it would replace: name another with "
         "--outputrom"},
        {"the output image is the input image by another spelling",
         [](const RandomizerFolder& folder) { make_folder(folder, "out"); },
         {"--outputrom=out/.././input.bin"},
         "The output image \"out/.././input.bin\" is the input image \"./input.bin\", which it would replace: name "
         "another with --outputrom"},
        {"the log is the placements file",
         [](const RandomizerFolder& folder) { make_file(folder, "placements.json", "{}"); },
         {"--placements=placements.json", "--outputlog=placements.json", "--outputrom=game.bin"},
         "The log \"placements.json\" is the placements file \"placements.json\", which it would replace: name "
         "another with --outputlog"},
        {"the log is the preset the settings come from",
         nothing,
         {"--only-logic", "--outputlog=presets/default.json"},
         "The log \"presets/default.json\" is the preset \"./presets/default.json\", which it would replace: name "
         "another with --outputlog"},
        {"the solver log is the preset the settings come from",
         nothing,
         {"--only-logic", "--outputlog=log.json", "--debuglog=presets/../presets/default.json"},
         "The solver log \"presets/../presets/default.json\" is the preset \"./presets/default.json\", which it "
         "would replace: name another with --debuglog"},
        {"the solver log is a game file that the patches edit in the working folder",
         [](const RandomizerFolder& folder) {
             // The run treats files under "tmp_dump" as game files it reads on the patched-files
             // road, so a solver log there would replace one.
             make_given_files(folder);
             make_file(folder, "tmp_dump/END.EXE", "the extracted ending");
         },
         with(GIVEN, {"--debuglog=tmp_dump/END.EXE"}),
         "The solver log \"tmp_dump/END.EXE\" is the game file \"./tmp_dump/END.EXE\", which it would replace: "
         "name another with --debuglog"},
        {"the log is a link to the global strings file of the working folder",
         [](const RandomizerFolder& folder) {
             make_given_files(folder);
             make_file(folder, "tmp_dump/DATA/ETC_USA.R", "the extracted strings");
             // The log is only a link; the message names the file it reaches,
             // "./tmp_dump/DATA/ETC_USA.R".
             make_link(folder, "tmp_dump/DATA/ETC_USA.R", "l.json");
         },
         with(GIVEN, {"--outputlog=l.json"}),
         "The log \"l.json\" is the game file \"./tmp_dump/DATA/ETC_USA.R\", which it would replace: name "
         "another with --outputlog"},
        {"the patched executable is the executable given",
         make_given_files,
         with(GIVEN, {"--patched-dir=given"}),
         "The patched file \"given/DATAS.BIN\" is the file given with --datas \"given/DATAS.BIN\", which it would "
         "replace: name another with --patched-dir"},
    });
}

// No output is another output, also where neither exists yet.
TEST(RunFiles, TwoOutputsThatAreOneFileAreRefused) {
    // Two outputs may clash before either exists: "game.json" and "./game.json" are one path, and
    // "game.cue" is the cue sheet the run takes from --outputrom=game.bin.
    expect_refused({
        {"the log is a link to the output image",
         [](const RandomizerFolder& folder) { make_link(folder, "game.bin", "log.json"); },
         {"--outputrom=game.bin", "--outputlog=log.json"},
         "The log \"log.json\" is the output image \"game.bin\", which it would replace: name another with "
         "--outputlog"},
        {"the log is a link to the cue sheet",
         [](const RandomizerFolder& folder) { make_link(folder, "game.cue", "log.json"); },
         {"--outputrom=game.bin", "--outputlog=log.json"},
         "The log \"log.json\" is the cue sheet \"game.cue\", which it would replace: name another with "
         "--outputlog"},
        {"the log is a link to a patched file",
         [](const RandomizerFolder& folder) {
             make_given_files(folder);
             // The link points at "patched/DATAS.BIN", which does not exist yet; it is still
             // refused, because the run would write a patched file there.
             make_link(folder, "patched/DATAS.BIN", "log.json");
         },
         with(GIVEN, {"--outputlog=log.json"}),
         "The log \"log.json\" is the patched file \"./patched/DATAS.BIN\", which it would replace: name another "
         "with --outputlog"},
        {"the solver log is the log",
         nothing,
         {"--outputrom=game.bin", "--outputlog=game.json", "--debuglog=./game.json"},
         "The solver log \"./game.json\" is the log \"game.json\", which it would replace: name another with "
         "--debuglog"},
        {"the logic graph is the log",
         [](const RandomizerFolder& folder) { make_link(folder, "logic.dot", "log.json"); },
         {"--only-logic", "--outputlog=log.json", "--graph"},
         "The logic graph \"./logic.dot\" is the log \"log.json\", which it would replace: name another with "
         "--outputlog"},
    });
}

// The data archive and the executable given are two files.
TEST(RunFiles, OneFileGivenAsBothGameFilesIsRefused) {
    // Shared by the hard-link and link cases, whose --exe is spelled as in GIVEN; the first case
    // writes "given/./DATAS.BIN", so its message quotes that spelling.
    const std::string error =
        "The file given with --exe \"given/KELM_CD.EXE\" is the file given with --datas \"given/DATAS.BIN\": name the "
        "data archive with --datas and the main executable with --exe";
    expect_refused({
        {"the same path",
         make_given_files,
         {"--datas=given/DATAS.BIN", "--exe=given/./DATAS.BIN"},
         "The file given with --exe \"given/./DATAS.BIN\" is the file given with --datas \"given/DATAS.BIN\": name "
         "the data archive with --datas and the main executable with --exe"},
        {"a hard link",
         [](const RandomizerFolder& folder) {
             make_file(folder, "given/DATAS.BIN");
             // A hard link gives both names the same file, so only comparing the files themselves,
             // not their paths, catches this case.
             fs::create_hard_link(folder.file("given/DATAS.BIN"), folder.file("given/KELM_CD.EXE"));
         },
         GIVEN, error},
        {"a link",
         [](const RandomizerFolder& folder) {
             make_file(folder, "given/DATAS.BIN");
             // The relative target resolves inside "given", so "given/KELM_CD.EXE" reaches
             // "given/DATAS.BIN".
             make_link(folder, "DATAS.BIN", "given/KELM_CD.EXE");
         },
         GIVEN, error},
    });
}

// The disc image road empties the working folder before the extraction and
// removes it after the build: no output may lie inside it or reach its
// place through it, nor the input image.
TEST(RunFiles, WhatLiesInOrPassesThroughTheWorkingFolderIsRefused) {
    // The working folder is "./tmp_dump/". Outputs are refused when they lie inside it or when
    // their path passes through it, and the input image is refused too because the folder is
    // emptied.
    expect_refused({
        {"the log passes through it",
         nothing,
         {"--outputrom=game.bin", "--outputlog=tmp_dump/../log.json"},
         "The log \"tmp_dump/../log.json\" may not lie inside or pass through the working folder \"./tmp_dump/\", "
         "which the randomizer removes: name another with --outputlog"},
        {"the output image lies inside it",
         [](const RandomizerFolder& folder) { make_folder(folder, "tmp_dump"); },
         {"--outputrom=tmp_dump/game.bin"},
         "The output image \"tmp_dump/game.bin\" may not lie inside or pass through the working folder "
         "\"./tmp_dump/\", which the randomizer removes: name another with --outputrom"},
        {"the log passes through a link to it",
         [](const RandomizerFolder& folder) {
             make_folder(folder, "tmp_dump/sub");
             // "work" points at "tmp_dump/sub", so "work/../../log.json" goes through "tmp_dump"
             // and back up to "./log.json". Read as text without following the link it looks like
             // "../log.json", outside the scratch folder, so only following the link catches it.
             make_link(folder, "tmp_dump/sub", "work");
         },
         {"--outputrom=game.bin", "--outputlog=work/../../log.json"},
         "The log \"work/../../log.json\" may not lie inside or pass through the working folder \"./tmp_dump/\", "
         "which the randomizer removes: name another with --outputlog"},
        {"the input image lies inside it",
         [](const RandomizerFolder& folder) {
             make_folder(folder, "tmp_dump");
             // For the input image the message says "empties" and asks to move it, since the input
             // is read before the folder is removed.
             fs::rename(folder.file("input.bin"), folder.file("tmp_dump/input.bin"));
         },
         {"--input=tmp_dump/input.bin", "--outputrom=game.bin"},
         "The input image \"tmp_dump/input.bin\" may not lie inside or pass through the working folder "
         "\"./tmp_dump/\", which the randomizer empties: move it elsewhere"},
        {"a link stands in its place",
         [](const RandomizerFolder& folder) {
             make_folder(folder, "mine");
             // "tmp_dump" is a link to the user's folder "mine", which emptying the working folder
             // would clear.
             make_link(folder, "mine", "tmp_dump");
         },
         {"--outputrom=game.bin"},
         "The working folder \"./tmp_dump/\" is a symbolic link; the randomizer empties and removes that folder, so "
         "it must be a folder of its own: remove the link and run again"},
    });
}

// An output that cannot be written is named before the long work, with the
// system's reason. The permission bits count for an ordinary user.
TEST(RunFiles, AnOutputThatCannotBeWrittenIsNamedFirst) {
    // The reason in parentheses is the system's own text. The cases flagged true rely on
    // permission bits, which do not hold back the test's own user.
    expect_refused({
        {"the output image is a folder",
         [](const RandomizerFolder& folder) { make_folder(folder, "game.bin"); },
         {"--outputrom=game.bin"},
         "The output image \"game.bin\" cannot be written (Is a directory): name another with --outputrom"},
        {"the log is a folder",
         [](const RandomizerFolder& folder) { make_folder(folder, "log.json"); },
         {"--outputrom=game.bin", "--outputlog=log.json"},
         "The log \"log.json\" cannot be written (Is a directory): name another with --outputlog"},
        {"no folder for the image",
         nothing,
         {"--outputrom=nowhere/game.bin"},
         "The folder \"nowhere\" of the output image does not exist: create it or name another place with "
         "--outputrom"},
        {"a file for the log's folder",
         [](const RandomizerFolder& folder) { make_file(folder, "plain"); },
         {"--outputrom=game.bin", "--outputlog=plain/log.json"},
         "The folder \"plain\" of the log is not a folder: create it or name another place with --outputlog"},
        {"a read-only folder for the image",
         [](const RandomizerFolder& folder) { make_folder(folder, "out", fs::perms(0555)); },
         {"--outputrom=out/game.bin"},
         "The folder \"out\" of the output image cannot take a new file (Permission denied): name another place "
         "with --outputrom",
         true},
        {"a folder of another user for the image",
         [](const RandomizerFolder& folder) { make_folder(folder, "out", fs::perms(0755)); },
         {"--outputrom=out/game.bin"},
         "The folder \"out\" of the output image cannot take a new file (Permission denied): name another place "
         "with --outputrom",
         true},
        {"a folder below one that cannot be read",
         [](const RandomizerFolder& folder) { make_folder(folder, "secret/out", fs::perms(0755)); fs::permissions(folder.file("secret"), fs::perms(0700)); },
         {"--outputrom=secret/out/game.bin"},
         "The folder \"secret/out\" of the output image cannot take a new file (Permission denied): name another "
         "place with --outputrom",
         true},
        {"an earlier log that may not be written",
         [](const RandomizerFolder& folder) {
             make_file(folder, "log.json", "{}");
             // An existing log with mode 0444: its folder can take new files, so only the file's
             // own bits block the write.
             fs::permissions(folder.file("log.json"), fs::perms(0444));
         },
         {"--outputrom=game.bin", "--outputlog=log.json"},
         "The log \"log.json\" cannot be written (Permission denied): name another with --outputlog",
         true},
        {"an earlier patched executable that may not be written",
         [](const RandomizerFolder& folder) {
             make_given_files(folder);
             // The patched folder is open to all users, so only the 0444 bits of the earlier
             // executable stop the write.
             make_folder(folder, "patched", fs::perms(0777));
             make_file(folder, "patched/KELM_CD.EXE", "the earlier executable");
             fs::permissions(folder.file("patched/KELM_CD.EXE"), fs::perms(0444));
         },
         with(GIVEN, {"--outputlog=log.json"}),
         "The patched file \"./patched/KELM_CD.EXE\" cannot be written (Permission denied): name another with "
         "--patched-dir",
         true},
        {"a patched folder to be made inside a read-only one",
         [](const RandomizerFolder& folder) {
             make_given_files(folder);
             // "locked/patched" does not exist yet, so the message names the nearest existing
             // folder, "locked", which cannot take new files.
             make_folder(folder, "locked", fs::perms(0555));
         },
         with(GIVEN, {"--outputlog=log.json", "--patched-dir=locked/patched"}),
         "The folder \"locked\" of the patched file cannot take a new file (Permission denied): name another place "
         "with --patched-dir",
         true},
    });
}

// A preset whose game cannot be finished makes the solver dump its log into
// "./crash_dump.json", unless that is a file the run reads: then no dump is
// written, and the error says why.
TEST(RunFiles, CrashDumpNeverReplacesAFileTheRunReads) {
    nlohmann::ordered_json preset = testing::fixture_preset();
    // With no Fire Wand in the item counts the game cannot be finished, so the solver fails and
    // wants to write its crash dump.
    preset["randomizerSettings"]["itemsDistribution"]["Fire Wand"] = 0;
    const std::string stuck = preset.dump();
    // The solver's own error; each case adds the reason no dump was written.
    const std::string failure = "ERROR: Tried to find minimal inventory on an incomplete WorldSolver";
    // Like Case without the unprivileged flag, and error here holds all of stderr, newline
    // included.
    struct DumpCase {
        const char* what;
        std::function<void(const RandomizerFolder&)> arrange;
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<DumpCase> cases{
        {"the placements file",
         [](const RandomizerFolder& folder) { make_file(folder, "crash_dump.json", "{}"); },
         {"--placements=crash_dump.json"},
         failure + "; no crash dump was written, since \"./crash_dump.json\" is the placements file "
                   "\"crash_dump.json\", which it would replace\n"},
        {"the input image",
         [](const RandomizerFolder& folder) { fs::rename(folder.file("input.bin"), folder.file("crash_dump.json")); },
         {"--input=crash_dump.json"},
         failure + "; no crash dump was written, since \"./crash_dump.json\" is the input image "
                   "\"crash_dump.json\", which it would replace\n"},
    };
    for (const DumpCase& test : cases) {
        SCOPED_TRACE(test.what);
        RandomizerFolder folder(RandomizerFolder::Image::Blank);
        // Made before the setup so that the snapshot includes it and only the run's own changes
        // count.
        make_file(folder, "presets/stuck.json", stuck);
        test.arrange(folder);
        const std::string before = testing::folder_snapshot(folder.scratch.path().string());
        const ProgramOutcome run =
            folder.run(with({"--mode=classic", "--preset=stuck", "--only-logic", "--outputlog=log.json"},
                            test.arguments));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, test.error);
        // The unchanged folder also shows that neither the dump nor the log "log.json" was
        // written.
        EXPECT_EQ(testing::folder_snapshot(folder.scratch.path().string()), before);
    }

    SCOPED_TRACE("a dump that replaces nothing the run reads");
    RandomizerFolder folder(RandomizerFolder::Image::Blank);
    make_file(folder, "presets/stuck.json", stuck);
    // Here "crash_dump.json" is not a file the run reads, so the dump may replace it.
    make_file(folder, "crash_dump.json", "an earlier dump");
    const ProgramOutcome run = folder.run({"--mode=classic", "--preset=stuck", "--only-logic", "--outputlog=log.json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, failure + "\n");
    // The earlier text is gone: the file now starts with "{\n", the start of the JSON dump.
    EXPECT_EQ(testing::read_text_file(folder.file("crash_dump.json")).substr(0, 2), "{\n");
}

// Without an input image on disc nothing is refused for it: a logic-only run
// may write its log under that name.
TEST(RunFiles, NoInputImageOnDiscIsNoInput) {
    RandomizerFolder folder(RandomizerFolder::Image::Blank);
    // With "input.bin" gone there is no input image on disc to protect.
    fs::remove(folder.file("input.bin"));
    const ProgramOutcome run = folder.run(with(CLASSIC, {"--only-logic", "--outputlog=input.bin.json"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // "log.json" does not exist yet, so naming it as both input and log is allowed, and the run
    // creates it.
    const ProgramOutcome again = folder.run(with(CLASSIC, {"--only-logic", "--input=log.json", "--outputlog=log.json"}));
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(fs::exists(folder.file("log.json")));
}

}  // namespace
}  // namespace kelmora
