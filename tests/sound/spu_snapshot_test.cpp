/*
 * Tests the chip snapshot. take_snapshot has spu_snapshot_write fill a buffer of
 * spu_snapshot_bytes() bytes (3120), and spu_snapshot_read loads one back, returning 1 on success
 * or 0 when it refuses. play_busy_scene drives the chip into a varied, reproducible state. From
 * there the tests check that write and read round-trip exactly, that rendering after a restore
 * matches rendering from the saved state, that the bytes follow a fixed little-endian layout, that
 * bad lengths and null are refused, and that out-of-range values come back in range so later
 * rendering stays inside sound RAM. Sound RAM is not part of the image, so tests that compare
 * rendering copy and restore it themselves with ram_copy and restore_ram.
 */
#include "core/spu_inspect.hpp"

#include "sound/spu_render_scenes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace sound::test {
namespace {

using Snapshot = std::vector<uint8_t>;

// The buffer is prefilled with 0xAA so any byte spu_snapshot_write leaves unwritten stands out;
// the reset test expects every byte to be 0.
Snapshot take_snapshot() {
    Snapshot bytes(spu_snapshot_bytes(), 0xAA);
    spu_snapshot_write(bytes.data());
    return bytes;
}

std::vector<uint8_t> ram_copy() { return std::vector<uint8_t>(spu.ram.begin(), spu.ram.end()); }

// Copies from the start of sound RAM, so the vector must be no longer than spu.ram; copies made by
// ram_copy always fit.
void restore_ram(const std::vector<uint8_t>& bytes) { std::copy(bytes.begin(), bytes.end(), spu.ram.begin()); }

// Two samples per frame, so 735 frames fill 1470 values.
std::vector<int16_t> render(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    spu_render(out.data(), frames);
    return out;
}

// Renders in calls of several sizes.
std::vector<int16_t> render_calls(std::initializer_list<int> calls) {
    // The result is every call's output joined in order, so two runs with the same list of sizes
    // can be compared whole.
    std::vector<int16_t> all;
    for (const int frames : calls) {
        const std::vector<int16_t> out = render(frames);
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

// A busy chip: looping voices with reverb writes, both captured voices, a
// noise voice, sweeping voice and main volumes and the IRQ raised by a
// capture write; after its 3,000 frames voices 0, 2, 4 and 5 stand in
// attack, decay, sustain and release.
void play_busy_scene() {
    // A fixed seed makes the random blocks, and so the whole scene, the same on every run; the
    // round-trip test plays it twice and relies on that.
    Lcg rng(0x5A95);
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_REVERB_WRITE | SPU_CONTROL_IRQ_ENABLE | (10u << 10) | (1u << 8));
    set_reverb(0xD000, HALL_REVERB, 0x3000, 0xD000);
    spu_write(SPU_MAIN_VOL_L, 0x3FFF);
    spu_write(SPU_MAIN_VOL_R, 0x8000 | 0x18);  // sweeping up
    // The IRQ register takes an address in 8-byte units, hence the division by 8.
    spu_write(SPU_IRQ_ADDRESS, (0x0C00 + 0x3F0) / 8);  // voice 3's capture buffer
    for (int v = 0; v < 12; ++v) {
        // Each voice gets its own region of sound RAM, 0x400 bytes apart starting at 0x4000.
        put_random_blocks(rng, 0x4000 + 0x400 * static_cast<uint32_t>(v), 12 + v, SPU_BLOCK_LOOP_START,
                          SPU_BLOCK_END | SPU_BLOCK_REPEAT);
    }
    // The pitch, the two ADSR halves and the two volumes that set_voice takes; volumes with 0x8000
    // set are the sweeping ones, as the comments mark.
    struct VoiceSetting { uint16_t pitch, adsr_lo, adsr_hi, volume_l, volume_r; };
    const VoiceSetting settings[12] = {
        {0x1000, 0x38F0, 0x1FC0, 0x3FFF, 0x3FFF},                // slow attack
        {0x0E00, 0x0000, 0x1FC0, 0x3000, 0x2000},                // captured
        {0x1234, 0x00F0, 0x1FC0, 0x3FFF, 0x2800},                // slow decay
        {0x0800, 0x0A8F, 0x1FC8, 0x2000, 0x3000},                // captured
        {0x0C00, 0x000F, 0x5400, 0x3FFF, 0x3FFF},                // quick to a falling sustain
        {0x1555, 0x0000, 0x1FD6, 0x3FFF, 0x1000},                // slow release after the key-off
        {0x1000, 0x0000, 0x1FC0, 0x1800, 0x1800},                // noise
        {0x2345, 0x0A8F, 0x1FC8, 0x8000 | 0x4000 | 0x24, 0x8000 | 0x2000 | 0x30},  // sweeping volumes
        {0x3FFF, 0x0F0F, 0x1FC8, 0x3FFF, 0x3FFF},
        {0x0123, 0x7F4A, 0x8A3F, 0x2222, 0x4444},
        {0x0FFF, 0x8A5A, 0x4345, 0x8000 | 0x5000 | 0x08, 0x2000},
        {0x1800, 0x4488, 0x0AAA, 0x1800, 0x2800},
    };
    for (int v = 0; v < 12; ++v) {
        const VoiceSetting& s = settings[v];
        set_voice(v, 0x4000 + 0x400 * static_cast<uint32_t>(v), s.pitch, s.adsr_lo, s.adsr_hi, s.volume_l,
                  s.volume_r);
    }
    // Bit 6 makes voice 6 the noise voice. 0x0B7F sends voices 0 to 6, 8, 9 and 11 to reverb.
    write_mask(SPU_NOISE_ON_LO, 1u << 6);
    write_mask(SPU_REVERB_ON_LO, 0x0B7F);
    key_on_mask(0x0FFF);
    // 1,500 frames before voice 5 is keyed off and 1,500 after, which makes the 3,000 frames the
    // comment above counts.
    render_calls({1, 499, 1000});
    key_off_mask(1u << 5);
    render_calls({735, 765});
}

// Changes nearly everything the snapshot holds, and sound RAM.
void scramble_chip() {
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_REVERB_WRITE);  // the IRQ flag drops
    spu_write(SPU_REVERB_BASE, 0xE000);
    spu_write(SPU_MAIN_VOL_R, 0x1000);
    // The 64 transfers overwrite sound RAM starting at 0x4000, voice 0's sample region, so a test
    // must restore RAM before comparing renders.
    spu_write(SPU_TRANSFER_ADDRESS, 0x4000 / 8);
    for (int i = 0; i < 64; ++i) spu_write(SPU_TRANSFER_DATA, 0x1234u * static_cast<uint32_t>(i));
    key_off_mask(0x0F0F);
    key_on_mask(0xF0F0F0);
    spu_write(spu_voice_reg(7, SPU_VOICE_VOL_L), 0x3000);
    render_calls({2000, 333});
}

class SpuSnapshotTest : public SpuTest {};

TEST_F(SpuSnapshotTest, AfterInitEveryByteIsZero) {
    // Playing first checks that spu_init clears a busy state, not only a fresh one. Comparing with
    // a 3120-byte vector also pins the image size.
    play_busy_scene();
    spu_init();
    EXPECT_EQ(take_snapshot(), Snapshot(3120, 0));
}

TEST_F(SpuSnapshotTest, BusySceneHasEveryEnvelopePhase) {
    play_busy_scene();
    // These four voices must still be active for their phases to mean anything; with them, the
    // busy snapshot covers every envelope phase.
    for (const int v : {0, 2, 4, 5}) ASSERT_NE(spu.voices[v].active, 0) << v;
    EXPECT_EQ(spu.voices[0].env_phase, SPU_ENV_ATTACK);
    EXPECT_EQ(spu.voices[2].env_phase, SPU_ENV_DECAY);
    EXPECT_EQ(spu.voices[4].env_phase, SPU_ENV_SUSTAIN);
    EXPECT_EQ(spu.voices[5].env_phase, SPU_ENV_RELEASE);
    EXPECT_EQ(spu.irq_flag, 1);
}

TEST_F(SpuSnapshotTest, WriteThenReadChangesNothingAndRenderingGoesOnAsBefore) {
    play_busy_scene();
    // The reference run adds 4,000 frames in uneven calls, then keeps the end state and RAM.
    const std::vector<int16_t> expected = render_calls({1, 128, 735, 2000, 1136});
    const Snapshot expected_end = take_snapshot();
    const std::vector<uint8_t> expected_ram = ram_copy();

    // Replaying from reset reaches the same state, so reading the snapshot taken there must change
    // neither the image nor what renders next.
    spu_init();
    play_busy_scene();
    const Snapshot taken = take_snapshot();
    EXPECT_EQ(spu_snapshot_read(taken.data(), spu_snapshot_bytes()), 1);
    EXPECT_EQ(take_snapshot(), taken);
    EXPECT_EQ(render_calls({1, 128, 735, 2000, 1136}), expected);
    EXPECT_EQ(take_snapshot(), expected_end);
    EXPECT_TRUE(ram_copy() == expected_ram);
}

TEST_F(SpuSnapshotTest, RestoringAfterTheChipMovedOnRendersAsFromTheSnapshot) {
    play_busy_scene();
    const Snapshot taken = take_snapshot();
    const std::vector<uint8_t> taken_ram = ram_copy();
    const std::vector<int16_t> expected = render_calls({735, 735, 2000, 530});
    const Snapshot expected_end = take_snapshot();
    const std::vector<uint8_t> expected_ram = ram_copy();

    // Scrambling changes both the image and RAM. RAM is put back by hand because spu_snapshot_read
    // leaves it alone, as the next test checks.
    scramble_chip();
    ASSERT_NE(take_snapshot(), taken);
    restore_ram(taken_ram);
    ASSERT_EQ(spu_snapshot_read(taken.data(), static_cast<uint32_t>(taken.size())), 1);
    EXPECT_EQ(take_snapshot(), taken);
    EXPECT_EQ(render_calls({735, 735, 2000, 530}), expected);
    EXPECT_EQ(take_snapshot(), expected_end);
    EXPECT_TRUE(ram_copy() == expected_ram);
}

TEST_F(SpuSnapshotTest, RestoringLeavesTheStateOutsideTheSnapshotAlone) {
    play_busy_scene();
    const Snapshot taken = take_snapshot();
    render(100);
    // The event total, the render frame counter, the peak and RAM lie outside the image. Restoring
    // an older snapshot must keep the values they reached after the extra 100 frames.
    const uint64_t events = spu_event_total();
    const uint64_t frames = spu.render_frames;
    const int32_t peak = spu.peak;
    const std::vector<uint8_t> ram = ram_copy();
    ASSERT_EQ(spu_snapshot_read(taken.data(), spu_snapshot_bytes()), 1);
    EXPECT_EQ(spu_event_total(), events);
    EXPECT_EQ(spu.render_frames, frames);
    EXPECT_EQ(spu.peak, peak);
    EXPECT_TRUE(ram_copy() == ram);
}

TEST_F(SpuSnapshotTest, ReadRefusesANullBufferOrAWrongLength) {
    play_busy_scene();
    const Snapshot before = take_snapshot();
    const Snapshot other(3121, 0x5C);
    // Every length but 3120 is refused with 0, even though the 3121-byte buffer is large enough to
    // read. A null buffer is refused as well. Writing to null must return without effect, so the
    // final image matches the earlier one.
    for (const uint32_t length : {0u, 3119u, 3121u}) {
        EXPECT_EQ(spu_snapshot_read(other.data(), length), 0) << length;
    }
    EXPECT_EQ(spu_snapshot_read(nullptr, 3120), 0);
    spu_snapshot_write(nullptr);
    EXPECT_EQ(take_snapshot(), before);
}

// The value of `width` bytes at an offset, little-endian.
uint64_t field_at(const Snapshot& bytes, size_t offset, size_t width) {
    uint64_t value = 0;
    // Walks from the highest byte down, shifting left each time: the bytes 01 11 at width 2 give
    // 0x1101.
    for (size_t i = width; i-- > 0;) value = value << 8 | bytes[offset + i];
    return value;
}

// Byte offset of voice 5's record as the struct places it; the layout test checks it against 512 +
// 5 * 106 = 1042.
constexpr size_t VOICE_5 = offsetof(SpuSnapshot, voices) + 5 * sizeof(SpuSnapshotVoice);

// One field checked two ways. offset is the fixed byte position of the layout and struct_offset
// the one SpuSnapshot gives; the two must agree, and the bytes there must read back as value.
struct LayoutField {
    std::string name;
    size_t offset;         // as the layout gives it
    size_t struct_offset;  // as SpuSnapshot places it
    size_t width;
    uint64_t value;
};

TEST_F(SpuSnapshotTest, EachFieldLiesAtItsOffsetLittleEndian) {
    // Each field gets a distinct value, negatives included, so a field stored at the wrong place
    // or width shows up as a wrong value.
    spu.regs[0] = 0x1101;
    spu.regs[0x7F] = 0x7F7F;
    spu.regs[0xFF] = 0xFFEE;
    SpuVoice& v = spu.voices[5];
    v.active = -2;
    v.cur_addr = 0x12345678;
    v.repeat_addr = 0x9ABCDEF0;
    v.samples[0] = -3;
    v.samples[27] = 0x2727;
    v.prev_tail[0] = 0x0A0B;
    v.prev_tail[2] = -0x0C0D;
    v.block_pos = 0x1B;
    v.pitch_counter = 0xCAFEBABE;
    v.hist1 = -0x1111;
    v.hist2 = 0x2222;
    v.block_flags = 0x07;
    v.env_level = 0x7ABC;
    v.env_counter = -0x345678;
    v.env_phase = 2;
    // Entries 10 and 11 are voice 5's left and right volumes, as the table below pairs them.
    spu.sweep_voice_env[10] = {-0x1357, 0x24680};
    spu.sweep_voice_env[11] = {0x7531, -0x8642};
    spu.transfer_addr = 0x7FFF8;
    spu.key_on_count = 0xA1B2C3D4;
    spu.endx_latch = 0x00ABCDEF;
    spu.kon_latch = 0x00FF1234;
    spu.koff_latch = 0x00EE5678;
    spu.irq_flag = 1;
    spu.noise_lfsr = 0xBEEF;
    spu.noise_timer = 0x1F00F;
    spu.rev_cur = 0x7FFFE;
    spu.rev_phase = 1;
    spu.rev_in_hold_l = -700000;
    spu.rev_in_hold_r = 650000;
    spu.rev_out_l = -32768;
    spu.rev_out_r = 32768;
    spu.capture_pos = 0x3FE;
    spu.sweep_main_env[0] = {-0x4000, 0x7FFF};
    spu.sweep_main_env[1] = {0x3FFE, 0x12};
    const Snapshot bytes = take_snapshot();

    // The image starts with 256 registers of 2 bytes, 512 bytes in all, followed by 106-byte voice
    // records, so voice 5 begins at 512 + 530.
    const auto voice = [](size_t offset) { return 512 + 106 * 5 + offset; };
    const auto voice_field = [](size_t member) { return VOICE_5 + member; };
    // Negatives are compared as their two's-complement bytes cut to the field width, so s16(-3) is
    // 0xFFFD.
    const auto s16 = [](int v) { return static_cast<uint64_t>(static_cast<uint16_t>(v)); };
    const auto s32 = [](int64_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v)); };
    // The fields have no padding: block_flags is 1 byte at 86 and env_level follows at 87. Each
    // volume is a 2-byte level followed by a 4-byte counter. The chip fields start at 3056 = 512 +
    // 24 * 106, right after the voice records, and end at 3120, the image size.
    const std::vector<LayoutField> fields = {
        {"register 0", 0, offsetof(SpuSnapshot, regs), 2, 0x1101},
        {"register 0x7F", 0xFE, offsetof(SpuSnapshot, regs) + 0xFE, 2, 0x7F7F},
        {"register 0xFF", 0x1FE, offsetof(SpuSnapshot, regs) + 0x1FE, 2, 0xFFEE},
        {"active", voice(0), voice_field(offsetof(SpuSnapshotVoice, active)), 4, s32(-2)},
        {"cur_addr", voice(4), voice_field(offsetof(SpuSnapshotVoice, cur_addr)), 4, 0x12345678},
        {"repeat_addr", voice(8), voice_field(offsetof(SpuSnapshotVoice, repeat_addr)), 4, 0x9ABCDEF0},
        {"samples[0]", voice(12), voice_field(offsetof(SpuSnapshotVoice, samples)), 2, s16(-3)},
        {"samples[27]", voice(66), voice_field(offsetof(SpuSnapshotVoice, samples) + 54), 2, 0x2727},
        {"prev_tail[0]", voice(68), voice_field(offsetof(SpuSnapshotVoice, prev_tail)), 2, 0x0A0B},
        {"prev_tail[2]", voice(72), voice_field(offsetof(SpuSnapshotVoice, prev_tail) + 4), 2, s16(-0x0C0D)},
        {"block_pos", voice(74), voice_field(offsetof(SpuSnapshotVoice, block_pos)), 4, 0x1B},
        {"pitch_counter", voice(78), voice_field(offsetof(SpuSnapshotVoice, pitch_counter)), 4, 0xCAFEBABE},
        {"hist1", voice(82), voice_field(offsetof(SpuSnapshotVoice, hist1)), 2, s16(-0x1111)},
        {"hist2", voice(84), voice_field(offsetof(SpuSnapshotVoice, hist2)), 2, 0x2222},
        {"block_flags", voice(86), voice_field(offsetof(SpuSnapshotVoice, block_flags)), 1, 0x07},
        {"env_level", voice(87), voice_field(offsetof(SpuSnapshotVoice, env_level)), 2, 0x7ABC},
        {"env_counter", voice(89), voice_field(offsetof(SpuSnapshotVoice, env_counter)), 4, s32(-0x345678)},
        {"env_phase", voice(93), voice_field(offsetof(SpuSnapshotVoice, env_phase)), 1, 2},
        {"volume left level", voice(94), voice_field(offsetof(SpuSnapshotVoice, volume_l)), 2, s16(-0x1357)},
        {"volume left counter", voice(96), voice_field(offsetof(SpuSnapshotVoice, volume_l) + 2), 4, 0x24680},
        {"volume right level", voice(100), voice_field(offsetof(SpuSnapshotVoice, volume_r)), 2, 0x7531},
        {"volume right counter", voice(102), voice_field(offsetof(SpuSnapshotVoice, volume_r) + 2), 4,
         s32(-0x8642)},
        {"transfer_addr", 3056, offsetof(SpuSnapshot, transfer_addr), 4, 0x7FFF8},
        {"key_on_count", 3060, offsetof(SpuSnapshot, key_on_count), 4, 0xA1B2C3D4},
        {"endx_latch", 3064, offsetof(SpuSnapshot, endx_latch), 4, 0x00ABCDEF},
        {"kon_latch", 3068, offsetof(SpuSnapshot, kon_latch), 4, 0x00FF1234},
        {"koff_latch", 3072, offsetof(SpuSnapshot, koff_latch), 4, 0x00EE5678},
        {"irq_flag", 3076, offsetof(SpuSnapshot, irq_flag), 1, 1},
        {"noise_lfsr", 3077, offsetof(SpuSnapshot, noise_lfsr), 2, 0xBEEF},
        {"noise_timer", 3079, offsetof(SpuSnapshot, noise_timer), 4, 0x1F00F},
        {"rev_cur", 3083, offsetof(SpuSnapshot, rev_cur), 4, 0x7FFFE},
        {"rev_phase", 3087, offsetof(SpuSnapshot, rev_phase), 1, 1},
        {"rev_in_hold_l", 3088, offsetof(SpuSnapshot, rev_in_hold_l), 4, s32(-700000)},
        {"rev_in_hold_r", 3092, offsetof(SpuSnapshot, rev_in_hold_r), 4, 650000},
        {"rev_out_l", 3096, offsetof(SpuSnapshot, rev_out_l), 4, s32(-32768)},
        {"rev_out_r", 3100, offsetof(SpuSnapshot, rev_out_r), 4, 32768},
        {"capture_pos", 3104, offsetof(SpuSnapshot, capture_pos), 4, 0x3FE},
        {"main left level", 3108, offsetof(SpuSnapshot, main_volume_l), 2, s16(-0x4000)},
        {"main left counter", 3110, offsetof(SpuSnapshot, main_volume_l) + 2, 4, 0x7FFF},
        {"main right level", 3114, offsetof(SpuSnapshot, main_volume_r), 2, 0x3FFE},
        {"main right counter", 3116, offsetof(SpuSnapshot, main_volume_r) + 2, 4, 0x12},
    };
    for (const LayoutField& f : fields) {
        EXPECT_EQ(f.struct_offset, f.offset) << f.name;
        EXPECT_EQ(field_at(bytes, f.offset, f.width), f.value) << f.name;
    }

    // Restored into a chip that was reset, the fields come back.
    spu_init();
    ASSERT_EQ(spu_snapshot_read(bytes.data(), spu_snapshot_bytes()), 1);
    EXPECT_EQ(take_snapshot(), bytes);
    EXPECT_EQ(spu.voices[5].active, -2);
    EXPECT_EQ(spu.voices[5].env_counter, -0x345678);
    EXPECT_EQ(spu.sweep_voice_env[11], (SweepEnvelope{0x7531, -0x8642}));
    EXPECT_EQ(spu.rev_in_hold_l, -700000);
}

// A snapshot of the reset chip with one field replaced.
template <typename T>
Snapshot snapshot_with(size_t offset, T value) {
    // A reset chip's image is all zero, as the first test checks, so this is that image with value
    // stored little-endian at offset. A negative value keeps the two's-complement low bytes of its
    // type.
    Snapshot bytes(spu_snapshot_bytes(), 0);
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    }
    return bytes;
}

// restored reads the chip field after spu_snapshot_read, widened to int64_t, to be compared with
// expected.
struct MendCase {
    std::string name;
    Snapshot snapshot;
    std::function<int64_t()> restored;
    int64_t expected;
};

TEST_F(SpuSnapshotTest, ValuesTheWriterNeverProducesAreBroughtIntoRange) {
    const size_t voice_3 = offsetof(SpuSnapshot, voices) + 3 * sizeof(SpuSnapshotVoice);
    const size_t block_pos = voice_3 + offsetof(SpuSnapshotVoice, block_pos);
    const size_t env_phase = voice_3 + offsetof(SpuSnapshotVoice, env_phase);
    // Turns a member pointer into a reader of that field in voice 3; global does the same for a
    // chip field through its address.
    const auto of_voice_3 = [](auto member) { return [member] { return int64_t{spu.voices[3].*member}; }; };
    const auto global = [](auto* field) { return [field] { return int64_t{*field}; }; };
    // Values at the edge of their range come back unchanged: block position 28, envelope phase 3,
    // transfer address 0x7FFF8 and capture position 0x3FE. Values past the edge are pulled in. A
    // reverb position below the base is kept as it is, since a reverb step already moves such a
    // position to the base.
    const std::vector<MendCase> cases = {
        {"negative block position", snapshot_with<int32_t>(block_pos, -1), of_voice_3(&SpuVoice::block_pos), 0},
        {"most negative block position", snapshot_with<int32_t>(block_pos, INT32_MIN),
         of_voice_3(&SpuVoice::block_pos), 0},
        {"block position past the block", snapshot_with<int32_t>(block_pos, 29), of_voice_3(&SpuVoice::block_pos),
         28},
        {"block position at the block's end", snapshot_with<int32_t>(block_pos, 28),
         of_voice_3(&SpuVoice::block_pos), 28},
        {"envelope phase 4", snapshot_with<uint8_t>(env_phase, 4), of_voice_3(&SpuVoice::env_phase), 3},
        {"envelope phase 255", snapshot_with<uint8_t>(env_phase, 255), of_voice_3(&SpuVoice::env_phase), 3},
        {"release", snapshot_with<uint8_t>(env_phase, 3), of_voice_3(&SpuVoice::env_phase), 3},
        {"reverb phase 2", snapshot_with<uint8_t>(offsetof(SpuSnapshot, rev_phase), 2), global(&spu.rev_phase), 1},
        {"transfer address past sound RAM", snapshot_with<uint32_t>(offsetof(SpuSnapshot, transfer_addr), 0xFFFFFFFE),
         global(&spu.transfer_addr), 0x7FFFE},
        {"last transfer address", snapshot_with<uint32_t>(offsetof(SpuSnapshot, transfer_addr), 0x7FFF8),
         global(&spu.transfer_addr), 0x7FFF8},
        {"capture position past the buffers", snapshot_with<uint32_t>(offsetof(SpuSnapshot, capture_pos), 0x7FF00),
         global(&spu.capture_pos), 0x300},
        {"odd capture position", snapshot_with<uint32_t>(offsetof(SpuSnapshot, capture_pos), 0x201),
         global(&spu.capture_pos), 0x200},
        {"last capture position", snapshot_with<uint32_t>(offsetof(SpuSnapshot, capture_pos), 0x3FE),
         global(&spu.capture_pos), 0x3FE},
        {"negative noise timer", snapshot_with<int32_t>(offsetof(SpuSnapshot, noise_timer), INT32_MIN),
         global(&spu.noise_timer), 0},
        {"noise timer past the longest period", snapshot_with<int32_t>(offsetof(SpuSnapshot, noise_timer), 0x20000),
         global(&spu.noise_timer), 0x1FFFF},
        {"reverb hold too high", snapshot_with<int32_t>(offsetof(SpuSnapshot, rev_in_hold_l), INT32_MAX),
         global(&spu.rev_in_hold_l), 819200},
        {"reverb hold too low", snapshot_with<int32_t>(offsetof(SpuSnapshot, rev_in_hold_r), -819201),
         global(&spu.rev_in_hold_r), -819200},
        {"reverb output too low", snapshot_with<int32_t>(offsetof(SpuSnapshot, rev_out_l), INT32_MIN),
         global(&spu.rev_out_l), -32768},
        {"reverb output too high", snapshot_with<int32_t>(offsetof(SpuSnapshot, rev_out_r), 32769),
         global(&spu.rev_out_r), 32768},
        {"reverb position below the base stays", snapshot_with<uint32_t>(offsetof(SpuSnapshot, rev_cur), 0x101),
         global(&spu.rev_cur), 0x101},
    };
    // Each case restores into a reset chip so no earlier case's fields carry over. The read must
    // still accept every image, mending it rather than refusing it.
    for (const MendCase& c : cases) {
        spu_init();
        ASSERT_EQ(spu_snapshot_read(c.snapshot.data(), spu_snapshot_bytes()), 1) << c.name;
        EXPECT_EQ(c.restored(), c.expected) << c.name;
    }
}

TEST_F(SpuSnapshotTest, CaptureWritesStayInTheCaptureBuffersAfterAStrayPosition) {
    // The image carries a stray capture position of 0x7FF00, which reading brings to 0x300. It
    // also enables the chip and sets the reverb base to 0xF000 without the reverb write bit.
    Snapshot bytes = snapshot_with<uint32_t>(offsetof(SpuSnapshot, capture_pos), 0x7FF00);
    // Registers are stored little-endian, so the byte after a register's first byte is its high
    // byte.
    bytes[2 * spu_reg_index(SPU_CONTROL) + 1] = SPU_CONTROL_ENABLE >> 8;
    bytes[2 * spu_reg_index(SPU_REVERB_BASE) + 1] = 0xF0;  // reverb work area at 0x78000, writes off
    ASSERT_EQ(spu_snapshot_read(bytes.data(), spu_snapshot_bytes()), 1);
    // RAM is filled after the read, which leaves RAM alone, so any byte the rendering writes shows
    // as a change from 0xEE.
    std::fill(spu.ram.begin(), spu.ram.end(), uint8_t{0xEE});
    std::fill_n(spu.ram.begin() + 0x2000, 16, uint8_t{0});
    put_block(0x2000, 0x00, SPU_BLOCK_LOOP_START | SPU_BLOCK_END | SPU_BLOCK_REPEAT, {7, 7, 7, 7});
    set_voice(1, 0x2000, 0x1000, 0x0000, 0x1FC0, 0x3FFF, 0x3FFF);
    spu_write(spu_voice_reg(1, SPU_VOICE_REPEAT), 0x2000 / 8);
    key_on_mask(1u << 1);
    // A copy of the registers, to check that the 300 rendered frames change none of them.
    const std::array<uint16_t, 256> regs = spu.regs;

    render(300);
    const auto untouched = [](uint32_t from, uint32_t to) {
        return std::all_of(spu.ram.begin() + from, spu.ram.begin() + to, [](uint8_t b) { return b == 0xEE; });
    };
    // After rendering, only bytes below 0x1000 and voice 1's 16-byte block may differ from the
    // fill.
    EXPECT_TRUE(untouched(0x1000, 0x2000));
    EXPECT_TRUE(untouched(0x2010, SPU_RAM_BYTES));
    EXPECT_TRUE(spu.regs == regs);
    // The first frame went to the mended position: silent CD input, and
    // voice 1 before its envelope rose.
    EXPECT_EQ(peek16(0x000 + 0x300), 0);
    EXPECT_EQ(peek16(0x800 + 0x300), 0);
}

// Where each value of the snapshot lies and its width, by the image's own
// layout (checked against the chip's above): those of every voice but its
// samples, and the chip's.
std::vector<std::pair<size_t, size_t>> value_places() {
    std::vector<std::pair<size_t, size_t>> places;
    // For each voice the list holds the scalar fields plus each volume's level and counter, but
    // not the samples, tail or history. Then come the chip fields after the voice records, without
    // the latches and the key-on count.
    for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
        const size_t voice = offsetof(SpuSnapshot, voices) + static_cast<size_t>(v) * sizeof(SpuSnapshotVoice);
        const auto add = [&](size_t offset, size_t width) { places.emplace_back(voice + offset, width); };
        add(offsetof(SpuSnapshotVoice, active), 4);
        add(offsetof(SpuSnapshotVoice, cur_addr), 4);
        add(offsetof(SpuSnapshotVoice, repeat_addr), 4);
        add(offsetof(SpuSnapshotVoice, block_pos), 4);
        add(offsetof(SpuSnapshotVoice, pitch_counter), 4);
        add(offsetof(SpuSnapshotVoice, block_flags), 1);
        add(offsetof(SpuSnapshotVoice, env_level), 2);
        add(offsetof(SpuSnapshotVoice, env_counter), 4);
        add(offsetof(SpuSnapshotVoice, env_phase), 1);
        add(offsetof(SpuSnapshotVoice, volume_l), 2);
        add(offsetof(SpuSnapshotVoice, volume_l) + 2, 4);
        add(offsetof(SpuSnapshotVoice, volume_r), 2);
        add(offsetof(SpuSnapshotVoice, volume_r) + 2, 4);
    }
    for (const auto& [offset, width] : std::initializer_list<std::pair<size_t, size_t>>{
             {offsetof(SpuSnapshot, transfer_addr), 4}, {offsetof(SpuSnapshot, irq_flag), 1},
             {offsetof(SpuSnapshot, noise_lfsr), 2},    {offsetof(SpuSnapshot, noise_timer), 4},
             {offsetof(SpuSnapshot, rev_cur), 4},       {offsetof(SpuSnapshot, rev_phase), 1},
             {offsetof(SpuSnapshot, rev_in_hold_l), 4}, {offsetof(SpuSnapshot, rev_in_hold_r), 4},
             {offsetof(SpuSnapshot, rev_out_l), 4},     {offsetof(SpuSnapshot, rev_out_r), 4},
             {offsetof(SpuSnapshot, capture_pos), 4},   {offsetof(SpuSnapshot, main_volume_l), 2},
             {offsetof(SpuSnapshot, main_volume_l) + 2, 4}, {offsetof(SpuSnapshot, main_volume_r), 2},
             {offsetof(SpuSnapshot, main_volume_r) + 2, 4}}) {
        places.emplace_back(offset, width);
    }
    return places;
}

// One of the extreme values of a field of `width` bytes: 0, 1, all ones,
// the signed minimum and maximum and their neighbours.
uint64_t extreme_value(Lcg& rng, size_t width) {
    // sign is the top bit of the field, so for width 1 the values are 0, 1, 0x7F, 0x7E, 0x80,
    // 0x81, 0xFF and 0xF8.
    const uint64_t sign = uint64_t{1} << (8 * width - 1);
    const uint64_t values[] = {0, 1, sign - 1, sign - 2, sign, sign + 1, 2 * sign - 1, 2 * sign - 8};
    return values[rng.below(std::size(values))];
}

// Random snapshots, busy ones with bytes changed at random, and busy ones
// with every value at an extreme, restored and rendered over sound RAM full
// of random blocks: the chip must stay in its memory and its arithmetic
// (the sanitizer build checks both).
TEST_F(SpuSnapshotTest, RandomAndMutatedSnapshotsRenderCleanly) {
    play_busy_scene();
    const Snapshot busy = take_snapshot();
    const std::vector<std::pair<size_t, size_t>> places = value_places();
    Lcg rng(0xF022);
    // Index of the control register's high byte in the image, the byte SPU_CONTROL_ENABLE >> 8
    // sets.
    const size_t control = 2 * spu_reg_index(SPU_CONTROL) + 1;
    for (int round = 0; round < 150; ++round) {
        Snapshot bytes = busy;
        // The rounds cycle through three kinds of image: all random bytes, the busy image with 1
        // to 40 random bytes changed, and the busy image with every value from value_places set to
        // an extreme.
        if (round % 3 == 0) {
            for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng.next());
            // Three in four random images get the enable bit, so most random rounds run with the
            // chip enabled.
            if (rng.below(4) != 0) bytes[control] |= SPU_CONTROL_ENABLE >> 8;
        } else if (round % 3 == 1) {
            const uint32_t changes = 1 + rng.below(40);
            for (uint32_t i = 0; i < changes; ++i) bytes[rng.below(spu_snapshot_bytes())] = static_cast<uint8_t>(rng.next());
        } else {
            for (const auto& [offset, width] : places) {
                const uint64_t value = extreme_value(rng, width);
                // Each extreme is stored little-endian over its field, so a multi-byte field is
                // changed whole.
                for (size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
            }
        }
        // Each round fills RAM with fresh random words, so voices and reverb read arbitrary data
        // wherever a mangled address points.
        for (uint32_t a = 0; a < SPU_RAM_BYTES; a += 4) {
            const uint32_t word = rng.next();
            std::memcpy(spu.ram.data() + a, &word, sizeof word);
        }
        // Any image of the right length must be accepted; bad values are mended instead of
        // refused.
        ASSERT_EQ(spu_snapshot_read(bytes.data(), spu_snapshot_bytes()), 1);
        render_calls({1, 3, 128, 735, 1000 + static_cast<int>(rng.below(500))});
    }
}

TEST_F(SpuSnapshotTest, PartDigestsAreAlwaysZero) {
    play_busy_scene();
    for (int call = 0; call < 3; ++call) {
        SpuDigests digests;
        // The 0xA5 fill shows whether the call writes all three fields.
        std::memset(&digests, 0xA5, sizeof digests);
        spu_snapshot_part_digests(&digests);
        EXPECT_EQ(digests.registers, 0u) << call;
        EXPECT_EQ(digests.voices, 0u) << call;
        EXPECT_EQ(digests.globals, 0u) << call;
        render(10);
    }
    static_assert(sizeof(SpuDigests) == 12);
    // A null pointer must be accepted without effect.
    spu_snapshot_part_digests(nullptr);
    // crc32_update must hand back its starting value unchanged, here 0x12345678 over three bytes.
    EXPECT_EQ(crc32_update(0x12345678, "abc", 3), 0x12345678u);
}

}  // namespace
}  // namespace sound::test
