#pragma once

// Shared helpers of the interpreter tests: a fixture that clears the
// interpreter and the sound chip, places guest programs in RAM and runs them,
// and a scratch folder for file tests.

#include "core/interpreter.hpp"
#include "core/reg_write_record.hpp"
#include "core/spu.hpp"
#include "sound/mips_encoder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace sound {

inline void PrintTo(const RegWriteRecord& record, std::ostream* out) {
    *out << "{" << record.position << ", 0x" << std::hex << record.address << ", 0x" << record.value << std::dec
         << "}";
}

}  // namespace sound

namespace sound::test {

// Where the tests place their programs (a RAM address in the cached segment).
inline constexpr uint32_t CODE = 0x80010000;

class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        spu_init();
        cpu = CpuState{};
        ram.fill(0);
        scr.fill(0);
        xfer_addr = 0;
        g_exe.clear();
        g_sound.clear();
        g_dead = 0;
        g_inside = 0;
        g_log = nullptr;
        g_sample = 0;
        errors.str("");
        log.str("");
        g_fault_stream = &errors;
        ::unsetenv("TUNERUN_TRACE");
    }

    void TearDown() override {
        g_fault_stream = &std::cerr;
        g_log = nullptr;
        ::unsetenv("TUNERUN_TRACE");
    }

    // Writes words little-endian into RAM at a game address.
    static void place(uint32_t address, const std::vector<uint32_t>& words) {
        for (const uint32_t word : words) {
            for (int i = 0; i < 4; ++i) ram[(address + i) & (RAM_BYTES - 1)] = static_cast<uint8_t>(word >> (8 * i));
            address += 4;
        }
    }

    // Places the program at CODE and runs it as one driver call.
    int32_t run(const mips::Program& program, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0) {
        place(CODE, program.words);
        return call(CODE, a0, a1, a2);
    }

    static uint32_t ram_word(uint32_t address) { return rdm(address, 4); }

    // The records of a register-write log.
    std::vector<RegWriteRecord> logged() const {
        const std::string bytes = log.str();
        std::vector<RegWriteRecord> records;
        for (std::size_t at = 0; at + REG_WRITE_RECORD_BYTES <= bytes.size(); at += REG_WRITE_RECORD_BYTES)
            records.push_back(decode_reg_write_record(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
        return records;
    }

    std::ostringstream errors;
    std::ostringstream log;
};

// A fresh folder under the system's temporary folder, removed with its
// contents at the end.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("sound_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = file(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path path_;
};

}  // namespace sound::test
