#pragma once

// A folder with the fake driver's executable and sound archive, and runs of
// the built tunerun program over them.

#include "fake_sound_driver.hpp"
#include "sound/sound_tool_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sound::test {

class TunerunProgramTest : public ::testing::Test {
protected:
    void SetUp() override { write_driver({}); }

    // Replaces the executable with a variant of the fake driver.
    void write_driver(const fake_driver::Options& options) {
        executable = folder.write("KELM_CD.EXE", fake_driver::executable(options));
        archive = folder.write("SOUND.BIN", fake_driver::sound_archive());
    }

    ProgramRun tunerun(const std::vector<std::string>& arguments, const EnvironmentChanges& environment = {}) {
        return run_program(TUNERUN_PROGRAM, arguments, folder, environment);
    }

    // tunerun over the fake driver: what to play, the tick count, the log
    // argument and, when not empty, the eighth argument.
    ProgramRun play(const std::string& what, const std::string& ticks, const std::string& log_argument = "-",
                    const std::string& ntsc = "", const EnvironmentChanges& environment = {}) {
        std::vector<std::string> arguments{executable, archive, what, ticks, audio, trace, log_argument};
        if (!ntsc.empty()) arguments.push_back(ntsc);
        return tunerun(arguments, environment);
    }

    TempFolder folder;
    std::string executable;
    std::string archive;
    const std::string audio = folder.file("out.raw");
    const std::string trace = folder.file("trace.bin");
    const std::string log = folder.file("log.bin");
};

}  // namespace sound::test
