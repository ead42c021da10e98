#pragma once

// The interpreter that runs the game's own sound driver: a MIPS R3000 core
// over an emulated main RAM and scratchpad, whose sound-chip page is wired to
// the emulated chip (core/spu.hpp), and which serves a few of the driver's
// routines itself (core/driver_hooks.hpp): the BIOS call vectors, the
// transfer of sample data into sound RAM and the file loader, answered from
// the sound archive held in memory.
//
// One interpreter per process: its state below is static and zero at start.
// Nothing locks it; callers run one driver call at a time. The fault code
// alone is atomic, so that another thread may read it while a call runs.
//
// A fault prints its message on the fault stream and records its code in
// g_dead. Inside a driver call it also ends the call at once (nothing of the
// driver runs after it) and call() returns the code; what a fault means to
// the program is the caller's business (the offline tool exits with the
// code, the live library abandons the call and keeps the code).

#include <array>
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace sound {

// ---------------------------------------------------------------- memory

inline constexpr uint32_t RAM_BYTES = 0x200000;         // 2 MiB of main RAM
inline constexpr uint32_t SCRATCHPAD_BYTES = 0x400;     // 1 KiB of scratchpad

// ---------------------------------------------------------------- driver

// Driver entry points (game addresses).
inline constexpr uint32_t DRIVER_INIT_FIRST = 0x8009089C;   // initialisation, first step
inline constexpr uint32_t DRIVER_INIT_SECOND = 0x8004946C;  // initialisation, second step
inline constexpr uint32_t DRIVER_TICK = 0x80090C40;         // once per video frame
inline constexpr uint32_t DRIVER_MUSIC_START = 0x8004C380;  // a0 music number, a1 mode
inline constexpr uint32_t DRIVER_MUSIC_STOP = 0x8004AD18;
inline constexpr uint32_t DRIVER_SFX_BANK = 0x80049820;     // a0 bank
inline constexpr uint32_t DRIVER_SFX_START = 0x8004A128;    // a0 sound-effect number
inline constexpr uint32_t DRIVER_SFX_VOLUME = 0x8004A928;   // a0 number, a1 left, a2 right
inline constexpr uint32_t DRIVER_SFX_TICK = 0x80049CD4;

// Fixed values of a driver call: the return address, which lies outside
// every memory region and ends the call when reached, the stack pointer, and
// the driver's global pointer, which the boot sets once.
inline constexpr uint32_t CALL_END_MARKER = 0x80FFFFF0;
inline constexpr uint32_t CALL_STACK_POINTER = 0x801FFF00;
inline constexpr uint32_t DRIVER_GP = 0x800CBF4C;

// Steps a call may run before it counts as a runaway.
inline constexpr uint32_t RUNAWAY_STEPS = 200'000'001;

// Fault codes.
inline constexpr int32_t FAULT_FILE = 1;             // a file cannot be opened or read whole
inline constexpr int32_t FAULT_BAD_INSTRUCTION = 3;  // an opcode or function outside the set, or BREAK
inline constexpr int32_t FAULT_RUNAWAY = 4;          // a call that does not return
inline constexpr int32_t FAULT_FILE_REQUEST = 7;     // a file request for another name

// General register numbers used by the calling convention.
inline constexpr int REG_V0 = 2;
inline constexpr int REG_A0 = 4;
inline constexpr int REG_A1 = 5;
inline constexpr int REG_A2 = 6;
inline constexpr int REG_A3 = 7;
inline constexpr int REG_GP = 28;
inline constexpr int REG_SP = 29;
inline constexpr int REG_RA = 31;

// ---------------------------------------------------------------- state

struct CpuState {
    std::array<uint32_t, 32> R{};  // general registers; R[0] is 0 after every instruction
    uint32_t HI = 0;               // results of multiply and divide
    uint32_t LO = 0;
    uint32_t PC = 0;               // address of the next instruction
    uint32_t NPC = 0;              // address of the one after it; branches write their target here
};

// Every piece of the interpreter's state.
struct InterpreterState {
    CpuState cpu;
    std::array<uint8_t, RAM_BYTES> ram;         // main RAM, little-endian
    std::array<uint8_t, SCRATCHPAD_BYTES> scr;  // scratchpad
    uint32_t xfer_addr;                         // sound-RAM destination of the transfer hooks
    std::vector<uint8_t> g_exe;                 // the game executable as read, kept for reloads
    std::vector<uint8_t> g_sound;               // the sound archive as read, for the file hook
    std::atomic<int32_t> g_dead;                // fault code, 0 while no fault has happened; read by other threads
    uint8_t g_inside;                           // set while a driver call runs under the library's guard
    std::ostream* g_log;                        // the register-write log, or none
    uint64_t g_sample;                          // audio frames rendered so far; stamped on every log record
};

// The interpreter: one per process.
extern InterpreterState interpreter;

// Each piece of the state by its own name, for the interpreter's code and
// its callers.
inline CpuState& cpu = interpreter.cpu;
inline std::array<uint8_t, RAM_BYTES>& ram = interpreter.ram;
inline std::array<uint8_t, SCRATCHPAD_BYTES>& scr = interpreter.scr;
inline uint32_t& xfer_addr = interpreter.xfer_addr;
inline std::vector<uint8_t>& g_exe = interpreter.g_exe;
inline std::vector<uint8_t>& g_sound = interpreter.g_sound;
inline std::atomic<int32_t>& g_dead = interpreter.g_dead;
inline uint8_t& g_inside = interpreter.g_inside;
inline std::ostream*& g_log = interpreter.g_log;
inline uint64_t& g_sample = interpreter.g_sample;

// Where fault messages and the file-request trace go: standard error, unless
// a caller points it elsewhere.
extern std::ostream* g_fault_stream;

// ---------------------------------------------------------------- operations

// The PlayStation executable header that precedes the text of the
// executable file.
inline constexpr std::size_t EXE_HEADER_BYTES = 2048;

// Reads a whole file as bytes into `bytes` (read_whole_file, refusing a file
// larger than the physical memory). Returns false after recording fault 1
// when the file cannot be opened (message: the path and the system's error
// text) or cannot be read whole (no message); `bytes` then holds what was
// read.
bool slurp(const std::string& path, std::vector<uint8_t>& bytes);

// Reads the game executable into g_exe and lays its image into RAM. Returns
// false after recording fault 1 when the file cannot be read whole or is
// shorter than its 2,048-byte header.
bool load_executable_image(const std::string& path);

// Clears RAM and copies the text of g_exe into it at the load address of its
// header (as far as the file and RAM reach). Returns false after recording
// fault 1 when g_exe is shorter than its header; RAM is then left clear.
bool lay_executable_image();

// Reads the sound archive into g_sound; false after recording fault 1.
bool load_sound_archive(const std::string& path);

// Resets the sound chip, sets gp and runs the two initialisation steps of the
// driver in order (the second only when the first ran without a fault).
// Returns 0, or the code of the fault that ended the boot.
int32_t boot_driver();

// Runs the driver from entry until it returns to the end marker. v0 = 0,
// a0-a2 from the arguments, a3 = 0, sp and ra are set; every other register,
// HI and LO keep the values of the previous call. Returns 0, or the code of
// the fault that ended the call (registers, memory and PC stay as the fault
// left them). A call still running after step_limit steps is a runaway.
int32_t call(uint32_t entry, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t step_limit = RUNAWAY_STEPS);

// Loads (zero-extended) and stores 1, 2 or 4 bytes through the memory map.
uint32_t rdm(uint32_t address, int size);
void wrm(uint32_t address, uint32_t value, int size);

}  // namespace sound
