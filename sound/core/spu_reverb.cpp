#include "core/spu_reverb.hpp"

#include "core/spu_state.hpp"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

int32_t clamp16(int32_t value) { return std::clamp(value, -32768, 32767); }

// A signed volume times a sample, shifted back by 15. Volumes and samples
// fit 16 bits, so the product fits 32.
int32_t scale(int32_t volume, int32_t sample) { return (volume * sample) >> 15; }

// The same for the reflection filter, whose input is a sum of three samples
// and needs the product in 64 bits.
int32_t scale_wide(int32_t volume, int32_t sum) { return static_cast<int32_t>((int64_t{volume} * sum) >> 15); }

int32_t volume_reg(uint32_t reg) { return static_cast<int16_t>(spu.regs[reg]); }

// Work-area offsets in bytes, from a register in 8-byte units.
int64_t units(uint32_t reg) { return int64_t{spu.regs[reg]} * 8; }

// An offset, of either sign, as its non-negative remainder by the size.
int32_t reduce(int64_t offset, int32_t size) { return static_cast<int32_t>(((offset % size) + size) % size); }

// The taps of one step, each as the offset from the step's position that
// lands inside the work area: those that would pass either end wrap by the
// size.
ReverbTaps taps_at(const ReverbSetup& setup, int32_t position) {
    auto taps = std::bit_cast<std::array<int32_t, REVERB_TAP_COUNT>>(setup.taps);
#if defined(__SSE2__)
    static_assert(REVERB_TAP_COUNT % 4 == 0);
    const __m128i at = _mm_set1_epi32(position);
    const __m128i size = _mm_set1_epi32(setup.size);
    const __m128i last = _mm_set1_epi32(setup.size - 1);
    for (int i = 0; i < REVERB_TAP_COUNT; i += 4) {
        __m128i* four = reinterpret_cast<__m128i*>(taps.data() + i);
        const __m128i tap = _mm_loadu_si128(four);
        const __m128i offset = _mm_add_epi32(at, tap);
        const __m128i past_end = _mm_and_si128(_mm_cmpgt_epi32(offset, last), size);
        const __m128i before_start = _mm_and_si128(_mm_cmplt_epi32(offset, _mm_setzero_si128()), size);
        _mm_storeu_si128(four, _mm_add_epi32(_mm_sub_epi32(tap, past_end), before_start));
    }
#else
    for (int32_t& tap : taps) {
        const int32_t offset = position + tap;
        tap += (offset >= setup.size ? -setup.size : 0) + (offset < 0 ? setup.size : 0);
    }
#endif
    return std::bit_cast<ReverbTaps>(taps);
}

// The work area at the position of one step, whose address for a tap is the
// position plus the tap. Careful is for the rare step that watches for the
// IRQ or whose position is odd (only a restored state has one): it watches
// every access and keeps every address even.
template <bool Careful>
class StepArea {
public:
    StepArea(const ReverbSetup& setup, int32_t position) : origin_(setup.base + static_cast<uint32_t>(position)) {}

    int32_t read(int32_t tap) const {
        const uint32_t a = address(tap);
        watch(a);
        return spu_ram_load16(a);
    }

    void write(int32_t tap, int32_t value) const {
        const uint32_t a = address(tap);
        watch(a);
        spu_ram_store16(a, value);
    }

    void touch(int32_t tap) const { watch(address(tap)); }

private:
    uint32_t address(int32_t tap) const {
        const uint32_t a = origin_ + static_cast<uint32_t>(tap);
        return Careful ? a & (SPU_RAM_MASK & ~1u) : a;
    }

    static void watch(uint32_t a) {
        if constexpr (Careful) irq_watch(a, 2);
    }

    uint32_t origin_;
};

// One all-pass stage: the delayed value is read again after the write, so a
// delay of 0 returns the value just written.
template <bool Careful>
[[gnu::always_inline]] inline int32_t all_pass(const StepArea<Careful>& area, const ReverbTaps::AllPass& stage,
                                               int32_t volume, int32_t in, bool write_enable) {
    const int32_t x = clamp16(in - scale(volume, area.read(stage.delayed)));
    if (write_enable) area.write(stage.target, x);
    return area.read(stage.delayed) + scale(volume, x);
}

// A reflection: the value just behind its target, filtered towards the
// input plus the wall-scaled source, into the target.
template <bool Careful>
[[gnu::always_inline]] inline void reflect(const StepArea<Careful>& area, const ReverbSetup& setup,
                                           const ReverbTaps::Reflection& r, int32_t in, bool write_enable) {
    const int32_t old = area.read(r.behind_target);
    if (write_enable) {
        const int32_t wall = scale(setup.wall_volume, area.read(r.source));
        area.write(r.target, clamp16(old + scale_wide(setup.filter_volume, in + wall - old)));
    } else {
        area.touch(r.source);
    }
}

// The four comb taps of a side, each product shifted on its own.
template <bool Careful>
[[gnu::always_inline]] inline int32_t comb(const StepArea<Careful>& area, const ReverbSetup& setup,
                                           const int32_t (&taps)[4]) {
    return scale(setup.comb_volume[0], area.read(taps[0])) + scale(setup.comb_volume[1], area.read(taps[1])) +
           scale(setup.comb_volume[2], area.read(taps[2])) + scale(setup.comb_volume[3], area.read(taps[3]));
}

template <bool Careful>
void network_step(const ReverbSetup& setup, const ReverbTaps& taps, int32_t position, int in_l, int in_r,
                  bool write_enable) {
    const StepArea<Careful> area(setup, position);
    const int32_t lin = scale(setup.input_volume_l, in_l);
    const int32_t rin = scale(setup.input_volume_r, in_r);

    // Same-side reflections, then cross ones.
    reflect(area, setup, taps.reflections[0], lin, write_enable);
    reflect(area, setup, taps.reflections[1], rin, write_enable);
    reflect(area, setup, taps.reflections[2], lin, write_enable);
    reflect(area, setup, taps.reflections[3], rin, write_enable);

    const int32_t lc = comb(area, setup, taps.comb_left);
    const int32_t rc = comb(area, setup, taps.comb_right);

    const int32_t l1 = all_pass(area, taps.all_pass_1[0], setup.all_pass_volume_1, lc, write_enable);
    const int32_t r1 = all_pass(area, taps.all_pass_1[1], setup.all_pass_volume_1, rc, write_enable);
    const int32_t l2 = all_pass(area, taps.all_pass_2[0], setup.all_pass_volume_2, l1, write_enable);
    const int32_t r2 = all_pass(area, taps.all_pass_2[1], setup.all_pass_volume_2, r1, write_enable);

    spu.rev_out_l = scale(setup.output_volume_l, clamp16(l2));
    spu.rev_out_r = scale(setup.output_volume_r, clamp16(r2));
}

}  // namespace

ReverbSetup reverb_setup() {
    ReverbSetup setup;
    setup.base = uint32_t{spu_reg(SPU_REVERB_BASE)} * 8;
    setup.size = static_cast<int32_t>(SPU_RAM_BYTES - setup.base);
    const auto tap = [&](int64_t offset) {
        const int32_t t = offset > -setup.size && offset < setup.size ? static_cast<int32_t>(offset)
                                                                      : reduce(offset, setup.size);
        setup.nearest_tap = std::min(setup.nearest_tap, t);
        setup.furthest_tap = std::max(setup.furthest_tap, t);
        return t;
    };

    const uint32_t reflection_regs[4][2] = {
        {M_LSAME, D_LSAME}, {M_RSAME, D_RSAME}, {M_LDIFF, D_RDIFF}, {M_RDIFF, D_LDIFF}};
    for (int i = 0; i < 4; ++i) {
        const int64_t target = units(reflection_regs[i][0]);
        setup.taps.reflections[i] = {tap(target - 2), tap(units(reflection_regs[i][1])), tap(target)};
    }
    const uint32_t comb_left[4] = {M_LCOMB1, M_LCOMB2, M_LCOMB3, M_LCOMB4};
    const uint32_t comb_right[4] = {M_RCOMB1, M_RCOMB2, M_RCOMB3, M_RCOMB4};
    const uint32_t comb_volume[4] = {V_COMB1, V_COMB2, V_COMB3, V_COMB4};
    for (int i = 0; i < 4; ++i) {
        setup.taps.comb_left[i] = tap(units(comb_left[i]));
        setup.taps.comb_right[i] = tap(units(comb_right[i]));
        setup.comb_volume[i] = volume_reg(comb_volume[i]);
    }
    const auto stage = [&](uint32_t target, uint32_t delay) {
        return ReverbTaps::AllPass{tap(units(target)), tap(units(target) - units(delay))};
    };
    setup.taps.all_pass_1[0] = stage(M_LAPF1, D_APF1);
    setup.taps.all_pass_1[1] = stage(M_RAPF1, D_APF1);
    setup.taps.all_pass_2[0] = stage(M_LAPF2, D_APF2);
    setup.taps.all_pass_2[1] = stage(M_RAPF2, D_APF2);

    setup.input_volume_l = volume_reg(V_LIN);
    setup.input_volume_r = volume_reg(V_RIN);
    setup.wall_volume = volume_reg(V_WALL);
    setup.filter_volume = volume_reg(V_IIR);
    setup.all_pass_volume_1 = volume_reg(V_APF1);
    setup.all_pass_volume_2 = volume_reg(V_APF2);
    setup.output_volume_l = volume_reg(spu_reg_index(SPU_REVERB_VOL_L));
    setup.output_volume_r = volume_reg(spu_reg_index(SPU_REVERB_VOL_R));
    return setup;
}

void reverb_step(const ReverbSetup& setup, int in_l, int in_r, bool write_enable) {
    // rev_cur lies below the base only after a snapshot restore.
    const int32_t position = spu.rev_cur >= setup.base && spu.rev_cur < SPU_RAM_BYTES
                                 ? static_cast<int32_t>(spu.rev_cur - setup.base)
                                 : reduce(int64_t{spu.rev_cur} - setup.base, setup.size);
    // Most steps find every tap inside the area as it stands.
    const bool inside = position + setup.nearest_tap >= 0 && position + setup.furthest_tap < setup.size;
    ReverbTaps wrapped;
    if (!inside) wrapped = taps_at(setup, position);
    const ReverbTaps& taps = inside ? setup.taps : wrapped;
    if (irq_watch_armed() || (position & 1) != 0) {
        network_step<true>(setup, taps, position, in_l, in_r, write_enable);
    } else {
        network_step<false>(setup, taps, position, in_l, in_r, write_enable);
    }
    const uint32_t next = (spu.rev_cur + 2) & (SPU_RAM_MASK & ~1u);
    spu.rev_cur = next > setup.base ? next : setup.base;
}

void reverb_step(int in_l, int in_r, int write_enable) { reverb_step(reverb_setup(), in_l, in_r, write_enable != 0); }

}  // namespace sound
