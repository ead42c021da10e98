#pragma once

// A fake sound driver for the sound programs' tests and benchmarks: a small
// MIPS program in a synthetic game executable, whose routines sit at the
// driver's entry points, and a synthetic sound archive of ADPCM samples.
//
// The boot requests the archive as "data\sound.bin", moves it into sound RAM
// at 0x1000, enables the chip and sets the main volume. The music start sets
// up voice 0 over a looping sample; every tick counts itself at P + 4 and,
// once music has started, bends voice 0's pitch, keys voice 0 on at ticks 1,
// 17, 33, ... and off at ticks 9, 25, ... (a variant keys it on at tick 1
// alone and never off). The music stop ends the music and keys voice 0 off.
// The sound-effect start sets up voice 1 over another looping sample, which
// the first sound-effect tick keys on; every sound-effect tick counts itself. The word at P + 0x90 collects the
// voices keyed on. P is found as the driver tool looks
// for it, through a signed slot number at RAM offset 0x13A050.
//
// Each entry point records its arguments in the call ledger: the reverb
// configuration registers from 0x1F801DC0, which the driver never uses
// otherwise (reverb stays off), so the register-write log shows every call.
//
// A fault variant faults inside the fifth tick.

#include "mips_encoder.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace sound::test::fake_driver {

using namespace sound::test::mips;

enum class Fault { None, BadInstruction, Break, Runaway, ForeignFileRequest };

struct Options {
    Fault fault = Fault::None;
    int16_t state_slot = 3;         // the signed slot number at RAM offset 0x13A050
    bool music_keyed_once = false;  // voice 0 keyed on at tick 1 alone, never off
};

// The tick inside which a fault variant faults.
inline constexpr uint32_t FAULT_TICK = 5;

// Call ledger slots, each a register at 0x1F801DC0 + 2 x slot.
enum LedgerSlot : uint32_t {
    BOOT = 0,           // 0xB001 by the first initialisation step, 0xB002 by the second
    MUSIC_NUMBER = 1,
    MUSIC_MODE = 2,
    BANK = 3,           // the bank select's argument
    EFFECT_NUMBER = 4,
    VOLUME_NUMBER = 5,  // the sound-effect volume's arguments
    VOLUME_LEFT = 6,
    VOLUME_RIGHT = 7,
    BANK_WORD = 8,      // the word at RAM offset 0x1D7DC4 when the bank select runs
    EFFECT_TICKS = 9,   // the sound-effect tick's count of its own calls
    TICKS_SEEN = 10,    // the driver's tick count (P + 4) when the sound-effect tick runs
};

constexpr uint32_t ledger_register(LedgerSlot slot) { return 0x1F801DC0 + 2 * slot; }

inline constexpr uint32_t LOAD_ADDRESS = 0x80040000;
inline constexpr uint32_t TEXT_BYTES = 0x60000;
inline constexpr uint32_t STATE_ADDRESS = 0x800E0000;  // P
inline constexpr uint32_t ARCHIVE_RAM = 0x80100000;
inline constexpr uint32_t SAMPLE_BASE = 0x1000;         // sound-RAM address of the archive
inline constexpr int MUSIC_BLOCKS = 8;
inline constexpr int EFFECT_BLOCKS = 6;
inline constexpr uint32_t ARCHIVE_BYTES = 16 * (MUSIC_BLOCKS + EFFECT_BLOCKS);
inline constexpr uint32_t EFFECT_SAMPLE = SAMPLE_BASE + 16 * MUSIC_BLOCKS;

namespace detail {

inline constexpr uint32_t SPU = 0x1F801C00;
inline constexpr uint32_t NAME_ADDRESS = 0x8009F000;
inline constexpr uint32_t OTHER_NAME_ADDRESS = 0x8009F020;
inline constexpr uint32_t FILE_REQUEST = 0x80083F04;
inline constexpr uint32_t SET_TRANSFER_ADDRESS = 0x8009A830;
inline constexpr uint32_t TRANSFER = 0x8009A8A0;

constexpr int32_t ledger_offset(LedgerSlot slot) { return static_cast<int32_t>(ledger_register(slot) - SPU); }
constexpr int32_t voice_offset(int voice, int32_t reg) { return 16 * voice + reg; }

// Appends the body, run only when the two registers are equal.
inline void when_equal(Program& program, Reg a, Reg b, const Program& body) {
    program.add({bne(a, b, static_cast<int32_t>(body.words.size()) + 1), nop()});
    program.words.insert(program.words.end(), body.words.begin(), body.words.end());
}

inline Program push_ra() { return {addiu(sp, sp, -8), sw(ra, sp, 0)}; }

inline Program& pop_ra_and_return(Program& program) {
    program.add({lw(ra, sp, 0), addiu(sp, sp, 8)});
    return program.ret();
}

inline Program ledger(LedgerSlot slot, Reg value) {
    Program p;
    p.li(t9, SPU).add({sh(value, t9, ledger_offset(slot))});
    return p;
}

inline Program init_first() {
    Program p = push_ra();
    p.li(a0, NAME_ADDRESS).li(a1, ARCHIVE_RAM).add({addu(a2, zero, zero)}).li(a3, ARCHIVE_BYTES);
    p.add({jal(FILE_REQUEST), nop()});
    p.li(a0, SAMPLE_BASE).add({jal(SET_TRANSFER_ADDRESS), nop()});
    p.li(a0, ARCHIVE_RAM).li(a1, ARCHIVE_BYTES).add({jal(TRANSFER), nop()});
    p.li(t9, SPU).add({
        ori(t0, zero, 0x8000), sh(t0, t9, 0x1AA),  // chip enabled
        ori(t0, zero, 0x3FFF), sh(t0, t9, 0x180), sh(t0, t9, 0x182),  // main volume
        ori(t0, zero, 0xB001), sh(t0, t9, ledger_offset(BOOT)),
    });
    return pop_ra_and_return(p);
}

inline Program init_second(int16_t slot) {
    const uint32_t table_entry = 0x80000000u | ((0x1F30D0u + 4u * static_cast<uint32_t>(int32_t{slot})) & 0x1FFFFCu);
    Program p;
    p.li(t0, 0x8013A050).add({addiu(t1, zero, slot), sh(t1, t0, 0)});
    p.li(t0, table_entry).li(t1, STATE_ADDRESS).add({sw(t1, t0, 0)});
    p.li(t9, SPU).add({ori(t0, zero, 0xB002), sh(t0, t9, ledger_offset(BOOT))});
    return p.ret();
}

// What a start routine plays: the voice, its sample and volume, the pitch
// before the number is added, the state word that keeps the number and the
// mode flag it sets.
struct Start {
    int voice;
    uint32_t sample;
    uint32_t volume;
    int32_t base_pitch;
    int32_t number_word;
    uint32_t mode_flag;
};

// Records a0 in the ledger slot, keeps it and the mode flag in the state and
// sets up the voice with a pitch that depends on a0.
inline Program start(LedgerSlot slot, const Start& s) {
    Program p = ledger(slot, a0);
    p.li(t0, STATE_ADDRESS).add({sw(a0, t0, s.number_word), lw(t1, t0, 0), ori(t1, t1, s.mode_flag), sw(t1, t0, 0)});
    p.add({
        ori(t1, zero, s.sample / 8), sh(t1, t9, voice_offset(s.voice, 0x6)),
        ori(t1, zero, 0x0A8F), sh(t1, t9, voice_offset(s.voice, 0x8)),
        ori(t1, zero, 0x1FC8), sh(t1, t9, voice_offset(s.voice, 0xA)),
        ori(t1, zero, s.volume), sh(t1, t9, voice_offset(s.voice, 0x0)), sh(t1, t9, voice_offset(s.voice, 0x2)),
        andi(t1, a0, 0xFF), sll(t1, t1, 4), addiu(t1, t1, s.base_pitch), sh(t1, t9, voice_offset(s.voice, 0x4)),
    });
    return p;
}

inline Program music_start() {
    Program p = start(MUSIC_NUMBER, {0, SAMPLE_BASE, 0x3000, 0x0800, 8, 1});
    p.add({sh(a1, t9, ledger_offset(MUSIC_MODE))});
    return p.ret();
}

// Clears the music flag and keys voice 0 off.
inline Program music_stop() {
    Program p;
    p.li(t0, STATE_ADDRESS).add({lw(t1, t0, 0), addiu(t2, zero, -2), and_(t1, t1, t2), sw(t1, t0, 0)});
    p.li(t9, SPU).add({ori(t1, zero, 1), sh(t1, t9, 0x18C)});
    return p.ret();
}

inline Program effect_start() { return start(EFFECT_NUMBER, {1, EFFECT_SAMPLE, 0x3FFF, 0x1000, 0xC, 2}).ret(); }

inline Program bank_select() {
    Program p = ledger(BANK, a0);
    p.li(t0, 0x801D7DC4).add({lw(t1, t0, 0), sh(t1, t9, ledger_offset(BANK_WORD))});
    return p.ret();
}

inline Program effect_volume() {
    Program p = ledger(VOLUME_NUMBER, a0);
    p.add({
        sh(a1, t9, ledger_offset(VOLUME_LEFT)), sh(a2, t9, ledger_offset(VOLUME_RIGHT)),
        andi(t1, a1, 0x7F), sll(t1, t1, 7), sh(t1, t9, voice_offset(1, 0x0)),
        andi(t1, a2, 0x7F), sll(t1, t1, 7), sh(t1, t9, voice_offset(1, 0x2)),
    });
    return p.ret();
}

inline Program fault_body(Fault fault) {
    Program p;
    switch (fault) {
    case Fault::None: break;
    case Fault::BadInstruction: p.add({lwc1(0, zero, 0)}); break;
    case Fault::Break: p.add({break_()}); break;
    case Fault::Runaway: p.add({beq(zero, zero, -1), nop()}); break;
    case Fault::ForeignFileRequest:
        p.li(a0, OTHER_NAME_ADDRESS).li(a1, ARCHIVE_RAM).add({addu(a2, zero, zero), ori(a3, zero, 16)});
        p.add({jal(FILE_REQUEST), nop()});
        break;
    }
    return p;
}

inline Program tick(const Options& options) {
    Program p = push_ra();
    p.li(t0, STATE_ADDRESS).add({lw(t1, t0, 4), addiu(t1, t1, 1), sw(t1, t0, 4)});
    if (options.fault != Fault::None) {
        p.add({ori(t2, zero, FAULT_TICK)});
        when_equal(p, t1, t2, fault_body(options.fault));
    }
    Program music;
    // Pitch moves every tick; the key-on and key-off follow a 16-tick cycle,
    // or the key-on comes once.
    music.li(t9, SPU).add({
        andi(t3, t1, 7), sll(t3, t3, 5), lw(t4, t0, 8), andi(t4, t4, 0xFF), sll(t4, t4, 4),
        addu(t3, t3, t4), addiu(t3, t3, 0x0800), sh(t3, t9, voice_offset(0, 0x4)),
        options.music_keyed_once ? addu(t3, t1, zero) : andi(t3, t1, 15), ori(t4, zero, 1),
    });
    when_equal(music, t3, t4, Program{sh(t4, t9, 0x188), lw(t5, t0, 0x90), ori(t5, t5, 1), sw(t5, t0, 0x90)});
    if (!options.music_keyed_once) {
        music.add({ori(t4, zero, 9)});
        when_equal(music, t3, t4, Program{ori(t5, zero, 1), sh(t5, t9, 0x18C)});
    }
    p.add({lw(t2, t0, 0), andi(t2, t2, 1), ori(t3, zero, 1)});
    when_equal(p, t2, t3, music);
    return pop_ra_and_return(p);
}

inline Program effect_tick() {
    Program p;
    p.li(t0, STATE_ADDRESS).add({lw(t1, t0, 0x10), addiu(t1, t1, 1), sw(t1, t0, 0x10)});
    p.li(t9, SPU).add({sh(t1, t9, ledger_offset(EFFECT_TICKS)), lw(t3, t0, 4), sh(t3, t9, ledger_offset(TICKS_SEEN))});
    p.add({ori(t2, zero, 1)});
    Program key_on;
    key_on.li(t9, SPU).add({ori(t3, zero, 2), sh(t3, t9, 0x188), lw(t5, t0, 0x90), ori(t5, t5, 2), sw(t5, t0, 0x90)});
    when_equal(p, t1, t2, key_on);
    return p.ret();
}

inline void put_u32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

inline void put_text(std::vector<uint8_t>& image, uint32_t address, const char* text) {
    for (std::size_t i = 0; text[i] != '\0'; ++i) image[address - LOAD_ADDRESS + i] = static_cast<uint8_t>(text[i]);
}

// ADPCM blocks of a square wave: shift 2, filter 0, the nibble 7 for half a
// period and -7 for the other half.
inline void put_square_wave(std::vector<uint8_t>& archive, std::size_t offset, int blocks, int half_period,
                            uint8_t first_flags, uint8_t last_flags) {
    int sample = 0;
    for (int block = 0; block < blocks; ++block) {
        uint8_t* b = archive.data() + offset + 16 * static_cast<std::size_t>(block);
        b[0] = 0x02;
        b[1] = block == 0 ? first_flags : block == blocks - 1 ? last_flags : 0;
        for (int i = 0; i < 28; ++i, ++sample) {
            const uint8_t nibble = (sample / half_period) % 2 == 0 ? 0x7 : 0x9;
            b[2 + i / 2] |= static_cast<uint8_t>(nibble << (4 * (i & 1)));
        }
    }
}

}  // namespace detail

// The synthetic game executable: a 2,048-byte header with the load address
// and the text size, then the text.
inline std::vector<uint8_t> executable(const Options& options = {}) {
    using namespace detail;
    std::vector<uint8_t> file(2048 + TEXT_BYTES, 0);
    const char magic[] = "PS-X EXE";
    for (std::size_t i = 0; i + 1 < sizeof magic; ++i) file[i] = static_cast<uint8_t>(magic[i]);
    put_u32(file, 0x18, LOAD_ADDRESS);
    put_u32(file, 0x1C, TEXT_BYTES);
    std::vector<uint8_t> text(TEXT_BYTES, 0);
    const std::map<uint32_t, Program> routines = {
        {0x8009089C, init_first()},     {0x8004946C, init_second(options.state_slot)},
        {0x80090C40, tick(options)},    {0x8004C380, music_start()},
        {0x8004AD18, music_stop()},
        {0x80049820, bank_select()},    {0x8004A128, effect_start()},
        {0x8004A928, effect_volume()},  {0x80049CD4, effect_tick()},
    };
    for (const auto& [address, program] : routines) {
        for (std::size_t i = 0; i < program.words.size(); ++i)
            put_u32(text, address - LOAD_ADDRESS + 4 * i, program.words[i]);
    }
    put_text(text, NAME_ADDRESS, "data\\sound.bin");
    put_text(text, OTHER_NAME_ADDRESS, "data\\music.bin");
    std::copy(text.begin(), text.end(), file.begin() + 2048);
    return file;
}

// The synthetic sound archive: a looping sample for the music and another for
// the sound effect.
inline std::vector<uint8_t> sound_archive() {
    std::vector<uint8_t> archive(ARCHIVE_BYTES, 0);
    detail::put_square_wave(archive, 0, MUSIC_BLOCKS, 7, 0x04, 0x03);
    detail::put_square_wave(archive, 16 * MUSIC_BLOCKS, EFFECT_BLOCKS, 4, 0x04, 0x03);
    return archive;
}

// Sound RAM as the boot leaves it: the archive at 0x1000, zeros elsewhere.
inline std::vector<uint8_t> sound_ram_image() {
    std::vector<uint8_t> image(SAMPLE_BASE, 0);
    const std::vector<uint8_t> archive = sound_archive();
    image.insert(image.end(), archive.begin(), archive.end());
    return image;
}

}  // namespace sound::test::fake_driver
