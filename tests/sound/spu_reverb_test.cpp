/*
 * Checks one step of the reverb unit at a time. Each test sets the work-area base with set_base;
 * the byte base is the register times 8, so 0x1000 gives 0x8000. It places the tap registers with
 * spread_addresses or by hand, seeds sound RAM with poke16, calls reverb_step with a left input, a
 * right input and a write-enable flag, and reads back stored halfwords or rev_out_l and rev_out_r.
 * Expected numbers follow the filter arithmetic, where each product with a volume is shifted right
 * by 15 and so rounds toward minus infinity. Other tests pin how rev_cur advances and wraps, that
 * RAM outside the work area stays untouched, and which accesses raise the IRQ.
 */
#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace sound::test {
namespace {

// Reverb configuration registers by their published names.
enum : uint32_t {
    // The registers are halfwords two bytes apart, from 0x1F801DC0 to 0x1F801DFE. The d and m ones
    // hold positions in 8-byte units. The v ones are signed volumes applied as (x * v) >> 15, so
    // vLIN 0x4000 turns an input of 1000 into 500.
    dAPF1 = 0x1F801DC0, dAPF2 = 0x1F801DC2, vIIR = 0x1F801DC4, vCOMB1 = 0x1F801DC6, vCOMB2 = 0x1F801DC8,
    vCOMB3 = 0x1F801DCA, vCOMB4 = 0x1F801DCC, vWALL = 0x1F801DCE, vAPF1 = 0x1F801DD0, vAPF2 = 0x1F801DD2,
    mLSAME = 0x1F801DD4, mRSAME = 0x1F801DD6, mLCOMB1 = 0x1F801DD8, mRCOMB1 = 0x1F801DDA,
    mLCOMB2 = 0x1F801DDC, mRCOMB2 = 0x1F801DDE, dLSAME = 0x1F801DE0, dRSAME = 0x1F801DE2,
    mLDIFF = 0x1F801DE4, mRDIFF = 0x1F801DE6, mLCOMB3 = 0x1F801DE8, mRCOMB3 = 0x1F801DEA,
    mLCOMB4 = 0x1F801DEC, mRCOMB4 = 0x1F801DEE, dLDIFF = 0x1F801DF0, dRDIFF = 0x1F801DF2,
    mLAPF1 = 0x1F801DF4, mRAPF1 = 0x1F801DF6, mLAPF2 = 0x1F801DF8, mRAPF2 = 0x1F801DFA,
    vLIN = 0x1F801DFC, vRIN = 0x1F801DFE,
};

// Fixture adding helpers that place the work area and find the byte address of a tap.
class SpuReverb : public SpuTest {
protected:
    // Every address register apart, at units 1 to 22 of the work area, so
    // that no two stages share a halfword.
    void spread_addresses() {
        const uint32_t addresses[] = {mLSAME, mRSAME, mLCOMB1, mRCOMB1, mLCOMB2, mRCOMB2, dLSAME, dRSAME,
                                      mLDIFF, mRDIFF, mLCOMB3, mRCOMB3, mLCOMB4, mRCOMB4, dLDIFF, dRDIFF,
                                      mLAPF1, mRAPF1, mLAPF2, mRAPF2};
        // The twenty registers get units 1 to 20 in list order, so mLSAME is unit 1 and mRAPF2
        // unit 20. The halfword two bytes before each store, which is read as the old value, is
        // never another tap's unit.
        uint16_t unit = 1;
        for (const uint32_t address : addresses) spu_write(address, unit++);
    }

    // The register holds the base in 8-byte units: 0x1000 puts the work area at 0x8000, and 0xFFFF
    // puts it at 0x7FFF8.
    void set_base(uint16_t mbase) { spu_write(SPU_REVERB_BASE, mbase); }

    // Reads the tap register back and turns its unit into a byte address; mLSAME at unit 1 with
    // base 0x8000 gives 0x8008. It ignores rev_cur, so it names the touched byte only for the
    // first step after set_base, which leaves rev_cur at the base.
    static uint32_t unit_address(uint32_t base, uint32_t reg) { return base + 8 * uint32_t{spu_reg(reg)}; }
};

TEST_F(SpuReverb, ReflectionFollowsTheFilterFormula) {
    set_base(0x1000);  // base 0x8000
    spread_addresses();
    spu_write(vLIN, 0x4000);
    spu_write(vWALL, 0x4000);
    spu_write(vIIR, 0x4000);
    // The old value is the halfword just before the store; with vIIR at one half, the store moves
    // halfway from it toward Lin + wall.
    poke16(unit_address(0x8000, mLSAME) - 2, 100);  // old
    poke16(unit_address(0x8000, dLSAME), 600);      // source
    reverb_step(1000, 0, 1);
    // Lin = 500; wall = 300; [m] = 100 + (500 + 300 - 100) / 2
    EXPECT_EQ(peek16(unit_address(0x8000, mLSAME)), 450);

}

TEST_F(SpuReverb, ReflectionStoresAreClamped) {
    set_base(0x1000);
    spread_addresses();
    spu_write(vLIN, 0x7FFF);
    spu_write(vRIN, 0x7FFF);
    spu_write(vWALL, 0x7FFF);
    spu_write(vIIR, 0x7FFF);
    poke16(unit_address(0x8000, mRDIFF) - 2, 30000);
    poke16(unit_address(0x8000, dLDIFF), 30000);
    poke16(unit_address(0x8000, mLSAME) - 2, -30000);
    poke16(unit_address(0x8000, dLSAME), -30000);
    // At 0x7FFF the inputs become -32767 and 32766 after the shift. The left sum goes below -32768
    // and the right sum above 32767, so both stores must saturate.
    reverb_step(-32768, 32767, 1);
    EXPECT_EQ(peek16(unit_address(0x8000, mRDIFF)), 32767);   // 30000 + 32764
    EXPECT_EQ(peek16(unit_address(0x8000, mLSAME)), -32768);  // -30000 - 32767
}

TEST_F(SpuReverb, CrossReflectionsTakeTheOtherSidesSource) {
    set_base(0x1000);
    spread_addresses();
    spu_write(vWALL, 0x7FFF);
    spu_write(vIIR, 0x7FFF);
    poke16(unit_address(0x8000, dRDIFF), 8000);  // source of mLDIFF
    poke16(unit_address(0x8000, dLDIFF), -4000); // source of mRDIFF
    // Both inputs and both old values are 0, so each store is only the wall term times vIIR, which
    // rounds the source twice.
    reverb_step(0, 0, 1);
    // (0x7FFF * 8000) >> 15 = 7999, then (0x7FFF * 7999) >> 15 = 7998
    EXPECT_EQ(peek16(unit_address(0x8000, mLDIFF)), 7998);
    // -4000 * 0x7FFF is -131068000, and >> 15 gives -3999.88 floored to -4000. So the negative
    // side stays unchanged at each shift while the positive side loses one each time.
    EXPECT_EQ(peek16(unit_address(0x8000, mRDIFF)), -4000);  // shifts round down
}

TEST_F(SpuReverb, CombTapsAreShiftedEachOnItsOwn) {
    set_base(0x1000);
    spread_addresses();
    // Every comb volume is one half, every left tap holds 1 and every right tap 3. Rounding each
    // product before summing gives 0 and 4, where summing first would give 2 and 6.
    for (const uint32_t reg : {vCOMB1, vCOMB2, vCOMB3, vCOMB4}) spu_write(reg, 0x4000);
    for (const uint32_t reg : {mLCOMB1, mLCOMB2, mLCOMB3, mLCOMB4}) poke16(unit_address(0x8000, reg), 1);
    for (const uint32_t reg : {mRCOMB1, mRCOMB2, mRCOMB3, mRCOMB4}) poke16(unit_address(0x8000, reg), 3);
    // With vAPF1 = 0 the all-pass stores the comb sum as it is.
    reverb_step(0, 0, 1);
    EXPECT_EQ(peek16(unit_address(0x8000, mLAPF1)), 0);  // 4 x (0.5 x 1 -> 0), not 2
    EXPECT_EQ(peek16(unit_address(0x8000, mRAPF1)), 4);  // 4 x (0.5 x 3 -> 1)
}

TEST_F(SpuReverb, AllPassRereadsAfterItsWrite) {
    set_base(0x1000);
    spread_addresses();
    spu_write(vCOMB1, 0x4000);
    spu_write(vAPF1, 0x4000);
    // Both all-pass delays at 0 make each all-pass read its own store unit. That is how the test
    // shows the read seeing the value just written (1500) rather than the 1000 placed there
    // before.
    spu_write(dAPF1, 0);
    spu_write(dAPF2, 0);
    spu_write(SPU_REVERB_VOL_L, 0x4000);
    poke16(unit_address(0x8000, mLCOMB1), 4000);  // Lc = 2000
    poke16(unit_address(0x8000, mLAPF1), 1000);   // t
    reverb_step(0, 0, 1);
    // x = 2000 - 500 = 1500, written; L1 = 1500 (read again) + 750 = 2250;
    // all-pass 2 has no volume: y = L2 = 2250; output = 2250 / 2.
    EXPECT_EQ(peek16(unit_address(0x8000, mLAPF1)), 1500);
    EXPECT_EQ(peek16(unit_address(0x8000, mLAPF2)), 2250);
    // VOL_L at 0x4000 halves L2: (2250 * 0x4000) >> 15 = 1125. The right output stays 0 because
    // SPU_REVERB_VOL_R was never written.
    EXPECT_EQ(spu.rev_out_l, 1125);
    EXPECT_EQ(spu.rev_out_r, 0);
}

TEST_F(SpuReverb, AllPassDelayReadsBehindTheWrite) {
    set_base(0x1000);
    spread_addresses();
    // Moving mRAPF1 and mRAPF2 to units 30 and 40 puts their delayed reads at 30 - 2 = 28 and 40 -
    // 3 = 37, halfwords no other tap uses.
    spu_write(mRAPF1, 30);
    spu_write(mRAPF2, 40);
    spu_write(dAPF1, 2);
    spu_write(dAPF2, 3);
    spu_write(vCOMB1, 0x7FFF);
    spu_write(vAPF1, 0x4000);
    spu_write(vAPF2, static_cast<uint16_t>(-0x4000));
    spu_write(SPU_REVERB_VOL_R, 0x7FFF);
    poke16(unit_address(0x8000, mRCOMB1), 10000);  // Rc = 9999
    poke16(0x8000 + 8 * 28, 2000);                   // [mRAPF1 - dAPF1]
    poke16(0x8000 + 8 * 37, -600);                   // [mRAPF2 - dAPF2]
    reverb_step(0, 0, 1);
    // x = 9999 - 1000 = 8999; R1 = 2000 + 4499 = 6499
    EXPECT_EQ(peek16(0x8000 + 8 * 30), 8999);
    // y = 6499 - ((-0x4000 x -600) >> 15 = 300) = 6199; R2 = -600 + (-3100) = -3700
    EXPECT_EQ(peek16(0x8000 + 8 * 40), 6199);
    // The right output is R2 = -3700 scaled by VOL_R 0x7FFF with the same floor shift as the
    // filter.
    EXPECT_EQ(spu.rev_out_r, (-3700 * 0x7FFF) >> 15);
}

TEST_F(SpuReverb, SmallestWorkAreaKeepsEveryAccessInside) {
    set_base(0xFFFF);  // work area 0x7FFF8-0x7FFFF
    EXPECT_EQ(spu.rev_cur, 0x7FFF8u);
    for (uint32_t address = 0x1F801DC0; address <= 0x1F801DFE; address += 2) {
        // Every register from dAPF1 to vRIN gets a different value, so taps land at many offsets.
        // The work area is only 8 bytes, and the test checks that none of them reaches outside it.
        spu_write(address, 0x1357 + address);  // odd units and strong volumes everywhere
    }
    // Every byte below the work area gets 0xA5, so the final loop catches any byte a step wrote
    // outside the area.
    for (uint32_t i = 0; i < SPU_RAM_BYTES - 8; ++i) spu.ram[i] = 0xA5;
    for (uint32_t i = 0; i < 4; ++i) poke16(0x7FFF8 + 2 * i, 1000 * (i + 1));
    // rev_cur moves 2 bytes per step, and after 0x7FFFE it returns to 0x7FFF8, the base.
    const std::vector<uint32_t> positions = {0x7FFFA, 0x7FFFC, 0x7FFFE, 0x7FFF8, 0x7FFFA};
    for (const uint32_t expected : positions) {
        reverb_step(20000, -20000, 1);
        EXPECT_EQ(spu.rev_cur, expected);
    }
    for (uint32_t i = 0; i < SPU_RAM_BYTES - 8; ++i) ASSERT_EQ(spu.ram[i], 0xA5) << i;
}

TEST_F(SpuReverb, PositionWrapsToTheBase) {
    // Each case puts rev_cur at from, runs one step and expects to. spu_init before each case
    // starts it from a reset chip, so no case sees the previous one's base.
    struct Case { uint16_t mbase; uint32_t from; uint32_t to; };
    const Case cases[] = {
        {0x8000, 0x7FFFE, 0x40000},  // end of sound RAM: back to base
        {0x0000, 0x7FFFE, 0x00000},
        {0x8000, 0x40000, 0x40002},
        {0x8000, 0x00100, 0x40000},  // below base (a restored state)
    };
    for (const Case c : cases) {
        spu_init();
        set_base(c.mbase);
        spu.rev_cur = c.from;
        reverb_step(0, 0, 1);
        EXPECT_EQ(spu.rev_cur, c.to) << std::hex << c.from;
    }
}

TEST_F(SpuReverb, PositionBelowBaseStillAddressesTheWorkArea) {
    set_base(0xE000);  // base 0x70000, size 0x10000
    spread_addresses();
    spu_write(vIIR, 0x7FFF);
    spu_write(vLIN, 0x7FFF);
    // RAM below the base is filled, so a tap that used 0x100 as an absolute address rather than as
    // an offset into the area would change a byte there.
    for (uint32_t i = 0; i < 0x70000; ++i) spu.ram[i] = 0x5A;
    spu.rev_cur = 0x100;
    reverb_step(16384, 0, 1);
    // Position 0x100 - 0x70000 wraps to 0x100 within the area.
    EXPECT_EQ(peek16(0x70100 + 8 * spu_reg(mLSAME)), (((16383 * 0x7FFF) >> 15)));
    for (uint32_t i = 0; i < 0x70000; ++i) ASSERT_EQ(spu.ram[i], 0x5A) << i;
    // One step from below the base ends at the base, as in the wrap cases.
    EXPECT_EQ(spu.rev_cur, 0x70000u);
}

TEST_F(SpuReverb, WritesDisabledReplayTheWorkAreaUnchanged) {
    set_base(0xFFFE);  // 16-byte work area, eight halfwords
    spu_write(SPU_REVERB_VOL_L, 0x4000);
    spu_write(SPU_REVERB_VOL_R, 0x4000);
    spu_write(vIIR, 0x7FFF);
    spu_write(vAPF1, 0x2000);
    spu_write(vCOMB1, 0x7FFF);
    spu_write(mLCOMB1, 1);
    // The eight halfwords get -1000, -600, and so on up to 1800, so each position of the comb tap
    // reads a different value.
    for (uint32_t i = 0; i < 8; ++i) poke16(0x7FFF0 + 2 * i, static_cast<int32_t>(400 * i) - 1000);
    const std::vector<uint8_t> before(spu.ram.end() - 16, spu.ram.end());

    std::vector<int32_t> outputs;
    for (int step = 0; step < 16; ++step) {
        // With writes off, the 16 bytes never change and rev_cur wraps every 8 steps. So step k
        // and step k + 8 read the same halfwords and must give the same output.
        reverb_step(0, 0, 0);
        outputs.push_back(spu.rev_out_l);
    }
    EXPECT_EQ(std::vector<uint8_t>(spu.ram.end() - 16, spu.ram.end()), before);
    for (int step = 0; step < 8; ++step) EXPECT_EQ(outputs[step], outputs[step + 8]) << step;
    // Different outputs at the first two steps show the comb tap really moves with the position.
    EXPECT_NE(outputs[0], outputs[1]);
}

TEST_F(SpuReverb, ZeroFilterVolumeCopiesTheOldValue) {
    set_base(0x1000);
    spread_addresses();
    spu_write(vLIN, 0x7FFF);
    spu_write(vRIN, 0x7FFF);
    spu_write(vWALL, 0x7FFF);
    const uint32_t reflections[] = {mLSAME, mRSAME, mLDIFF, mRDIFF};
    int16_t old = 111;
    // The old halfword of each reflection gets 111 to 114. With vIIR never written (0), each store
    // must equal its old value whatever the inputs and wall term.
    for (const uint32_t reg : reflections) poke16(unit_address(0x8000, reg) - 2, old++);
    reverb_step(5000, 5000, 1);
    old = 111;
    for (const uint32_t reg : reflections) EXPECT_EQ(peek16(unit_address(0x8000, reg)), old++);
}

TEST_F(SpuReverb, ZeroOutputVolumesSilenceButKeepUpdating) {
    set_base(0x1000);
    spread_addresses();
    spu_write(vLIN, 0x7FFF);
    spu_write(vIIR, 0x4000);
    spu_write(vCOMB1, 0x7FFF);
    spu_write(vAPF1, 0x4000);
    poke16(unit_address(0x8000, mLCOMB1), 12000);
    // Only the reverb output volumes stay at 0, so both outputs are silent while the reflection
    // and all-pass stores still change.
    reverb_step(8000, 8000, 1);
    EXPECT_EQ(spu.rev_out_l, 0);
    EXPECT_EQ(spu.rev_out_r, 0);
    EXPECT_NE(peek16(unit_address(0x8000, mLSAME)), 0);
    EXPECT_NE(peek16(unit_address(0x8000, mLAPF1)), 0);
}

TEST_F(SpuReverb, IrqInsideTheWorkAreaIsRaisedOnTheFirstTouch) {
    // Comb taps are reads, so the IRQ must come at the same step with writes off and with writes
    // on.
    for (const int write_enable : {0, 1}) {
        spu_init();
        set_base(0x2000);  // base 0x10000
        spu_write(mLCOMB1, 3);      // reads offset 24: unit 0x2003 at the first step
        spu_write(mRCOMB1, 3);
        spu_write(SPU_IRQ_ADDRESS, 0x2005);
        spu_write(SPU_CONTROL, SPU_CONTROL_IRQ_ENABLE);
        // Every other tap sits at offset 0 or -2; the comb tap reaches unit
        // 0x2005 (offset 40) first, at step 8.
        for (int step = 0; step < 8; ++step) reverb_step(0, 0, write_enable);
        EXPECT_EQ(spu.irq_flag, 0) << write_enable;
        reverb_step(0, 0, write_enable);
        EXPECT_EQ(spu.irq_flag, 1) << write_enable;
        const auto events = recorded_events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, SPU_EVENT_IRQ);
        // The event carries the byte address of the touched halfword: 0x10000 + 40 = 0x10028.
        EXPECT_EQ(events[0].address, 0x10028u);
    }
}

TEST_F(SpuReverb, WritesDisabledStillWatchReflectionSources) {
    set_base(0x2000);
    spread_addresses();
    spu_write(dRSAME, 100);  // a unit nothing else touches
    spu_write(SPU_IRQ_ADDRESS, 0x2000 + 100);
    spu_write(SPU_CONTROL, SPU_CONTROL_IRQ_ENABLE);
    // Reflection sources are read even with writes off, so the source at unit 100 alone raises the
    // flag on the first step.
    reverb_step(0, 0, 0);
    EXPECT_EQ(spu.irq_flag, 1);
}

TEST_F(SpuReverb, WritesDisabledWatchNoWriteAddress) {
    set_base(0x2000);
    spread_addresses();
    // mLAPF2 is written but never read at its own unit (dAPF2 = 5 reads behind).
    spu_write(mLAPF2, 100);
    spu_write(dAPF2, 5);
    spu_write(SPU_IRQ_ADDRESS, 0x2000 + 100);
    spu_write(SPU_CONTROL, SPU_CONTROL_IRQ_ENABLE);
    // With writes off, nothing touches unit 100 and the flag stays 0; with writes on, the mLAPF2
    // store raises it.
    reverb_step(0, 0, 0);
    EXPECT_EQ(spu.irq_flag, 0);
    reverb_step(0, 0, 1);
    EXPECT_EQ(spu.irq_flag, 1);
}

}  // namespace
}  // namespace sound::test
