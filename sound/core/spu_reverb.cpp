#include "core/spu_state.hpp"

#include <algorithm>

namespace sound {

namespace {

// Configuration registers, as offsets into the register file.
enum ReverbReg : uint32_t {
    D_APF1 = 0xE0, D_APF2, V_IIR, V_COMB1, V_COMB2, V_COMB3, V_COMB4, V_WALL,
    V_APF1, V_APF2, M_LSAME, M_RSAME, M_LCOMB1, M_RCOMB1, M_LCOMB2, M_RCOMB2,
    D_LSAME, D_RSAME, M_LDIFF, M_RDIFF, M_LCOMB3, M_RCOMB3, M_LCOMB4, M_RCOMB4,
    D_LDIFF, D_RDIFF, M_LAPF1, M_RAPF1, M_LAPF2, M_RAPF2, V_LIN, V_RIN,
};
static_assert(V_RIN == 0xFF);

int32_t clamp16(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -32768, 32767)); }

// A signed volume register times a sample, shifted back by 15.
int32_t scale(uint32_t volume_reg, int64_t sample) {
    return static_cast<int32_t>((int64_t{static_cast<int16_t>(spu_regs[volume_reg])} * sample) >> 15);
}

// Work-area offsets in bytes, from a register in 8-byte units.
int64_t units(uint32_t reg) { return int64_t{spu_regs[reg]} * 8; }

// The work area of one step: from base to the end of sound RAM, addressed
// relative to the current position and wrapping inside itself.
class WorkArea {
public:
    explicit WorkArea(uint32_t base) : base_(base), size_(SPU_RAM_BYTES - base), origin_(int64_t{rev_cur} - base) {}

    int32_t read(int64_t offset) const {
        const uint32_t address = locate(offset);
        irq_watch(address, 2);
        // An even address below the end: both bytes are inside sound RAM.
        return static_cast<int16_t>(spu_ram[address] | (spu_ram[address + 1] << 8));
    }

    void write(int64_t offset, int32_t value) const {
        const uint32_t address = locate(offset);
        irq_watch(address, 2);
        spu_ram[address] = static_cast<uint8_t>(value);
        spu_ram[address + 1] = static_cast<uint8_t>(value >> 8);
    }

    void watch(int64_t offset) const { irq_watch(locate(offset), 2); }

private:
    uint32_t locate(int64_t offset) const {
        // Offsets rarely reach further than one size away: a subtraction or
        // an addition saves the division.
        int64_t position = origin_ + offset;
        if (position >= size_) {
            position -= size_;
            if (position >= size_) position %= size_;
        } else if (position < 0) {
            position += size_;
            if (position < 0) {
                position %= size_;
                if (position < 0) position += size_;
            }
        }
        return static_cast<uint32_t>(base_ + position) & (SPU_RAM_MASK & ~1u);
    }

    int64_t base_;
    int64_t size_;
    int64_t origin_;
};

}  // namespace

void reverb_step(int in_l, int in_r, int write_enable) {
    const uint32_t base = uint32_t{spu_reg(SPU_REVERB_BASE)} * 8;
    const WorkArea area(base);

    const int32_t lin = scale(V_LIN, in_l);
    const int32_t rin = scale(V_RIN, in_r);

    // Same-side and cross reflections.
    struct Reflection { uint32_t m; uint32_t d; int32_t in; };
    const Reflection reflections[] = {
        {M_LSAME, D_LSAME, lin}, {M_RSAME, D_RSAME, rin}, {M_LDIFF, D_RDIFF, lin}, {M_RDIFF, D_LDIFF, rin}};
    for (const Reflection& r : reflections) {
        const int32_t old = area.read(units(r.m) - 2);
        if (write_enable) {
            const int32_t wall = scale(V_WALL, area.read(units(r.d)));
            area.write(units(r.m), clamp16(old + scale(V_IIR, int64_t{r.in} + wall - old)));
        } else {
            area.watch(units(r.d));
        }
    }

    // Comb taps, each product shifted on its own.
    const int32_t lc = scale(V_COMB1, area.read(units(M_LCOMB1))) + scale(V_COMB2, area.read(units(M_LCOMB2))) +
                       scale(V_COMB3, area.read(units(M_LCOMB3))) + scale(V_COMB4, area.read(units(M_LCOMB4)));
    const int32_t rc = scale(V_COMB1, area.read(units(M_RCOMB1))) + scale(V_COMB2, area.read(units(M_RCOMB2))) +
                       scale(V_COMB3, area.read(units(M_RCOMB3))) + scale(V_COMB4, area.read(units(M_RCOMB4)));

    // An all-pass stage: the delayed value is read again after the write, so
    // a delay of 0 returns the value just written.
    const auto all_pass = [&](uint32_t m, uint32_t delay, uint32_t volume, int32_t in) {
        const int64_t tap = units(m) - units(delay);
        const int32_t x = clamp16(int64_t{in} - scale(volume, area.read(tap)));
        if (write_enable) area.write(units(m), x);
        return area.read(tap) + scale(volume, x);
    };
    const int32_t l1 = all_pass(M_LAPF1, D_APF1, V_APF1, lc);
    const int32_t r1 = all_pass(M_RAPF1, D_APF1, V_APF1, rc);
    const int32_t l2 = all_pass(M_LAPF2, D_APF2, V_APF2, l1);
    const int32_t r2 = all_pass(M_RAPF2, D_APF2, V_APF2, r1);

    rev_out_l = scale(spu_reg_index(SPU_REVERB_VOL_L), clamp16(l2));
    rev_out_r = scale(spu_reg_index(SPU_REVERB_VOL_R), clamp16(r2));

    const uint32_t next = (rev_cur + 2) & (SPU_RAM_MASK & ~1u);
    rev_cur = next > base ? next : base;
}

}  // namespace sound
