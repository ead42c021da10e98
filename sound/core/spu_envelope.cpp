/*
 * Works out the rate rule that the ADSR phases and the volume sweeps share: a counter increment
 * and a level step per move. voice_envelope turns the two ADSR registers into one rate per phase.
 * A sweep setting takes its rate from bits 0 to 6, the decrease from bit 13 and the exponential
 * mode from bit 14. sweep_advance counts quiet frames in bulk between single sweep_env_step calls.
 */
#include "core/spu_envelope.hpp"

#include <algorithm>

namespace sound {

namespace {

// A rate that no phase uses, for the decay, whose increment is never 0.
constexpr uint32_t NO_TOP_RATE = 0x80;

constexpr uint32_t ATTACK_TOP_RATE = 127;
constexpr uint32_t SUSTAIN_TOP_RATE = 127;
constexpr uint32_t RELEASE_TOP_RATE = 124;
constexpr uint32_t SWEEP_TOP_RATE = 127;

}  // namespace

EnvelopeRate envelope_rate(uint32_t rate, bool decrease, bool exponential, uint32_t top_rate) {
    const int32_t shift = static_cast<int32_t>(rate >> 2);
    const int32_t base = decrease ? static_cast<int32_t>(rate & 3) - 8 : 7 - static_cast<int32_t>(rate & 3);
    EnvelopeRate result;
    // Below rate 44 the level moves every frame, with a step scaled by 2^(11 - shift). From rate
    // 48 on the step is the base and the increment halves with each shift step. For example,
    // increasing rate 52 gives shift 13, step 7 and increment 0x8000 >> 2 = 0x2000, so the level
    // moves every fourth frame.
    result.step = rate < 44 ? base * (1 << (11 - shift)) : base;
    result.increment = rate >= 48 ? 0x8000 >> (shift - 11) : 0x8000;
    result.top_step = result.step;
    result.top_increment = result.increment;
    if (exponential && decrease) result.scale_by_level = true;
    // An exponential increase slows from level 0x6000 on: a quarter step below rate 40, half the
    // step and half the increment below rate 44, and a quarter of the increment from 44 on.
    if (exponential && !decrease) {
        if (rate < 40) {
            result.top_step >>= 2;
        } else if (rate < 44) {
            result.top_step >>= 1;
            result.top_increment = 0x4000;
        } else {
            result.top_increment >>= 2;
        }
    }
    // Rate 127 has a shift of 31, which gives increment 0. Only the top rate keeps that zero and
    // never moves; every other rate is held to at least 1.
    if (rate != top_rate) {
        result.increment = std::max(result.increment, 1);
        result.top_increment = std::max(result.top_increment, 1);
    }
    return result;
}

bool rate_step(uint32_t rate, bool decrease, bool exponential, int32_t level, int32_t& counter,
               uint32_t top_rate, int32_t& step) {
    return envelope_tick(envelope_rate(rate, decrease, exponential, top_rate), level, counter, step);
}

VoiceEnvelope voice_envelope(uint16_t adsr_lo, uint16_t adsr_hi) {
    VoiceEnvelope envelope;
    envelope.rates[SPU_ENV_ATTACK] = envelope_rate((adsr_lo >> 8) & 0x7F, false, adsr_lo & 0x8000, ATTACK_TOP_RATE);
    envelope.rates[SPU_ENV_DECAY] = envelope_rate(4 * ((adsr_lo >> 4) & 0xF), true, true, NO_TOP_RATE);
    // Sustain level 15 gives 0x8000, which is above any level, so the first decay move already
    // turns to sustain.
    envelope.decay_end = ((adsr_lo & 0xFu) + 1) * 0x800;
    envelope.sustain_rising = !(adsr_hi & 0x4000);
    envelope.rates[SPU_ENV_SUSTAIN] =
        envelope_rate((adsr_hi >> 6) & 0x7F, !envelope.sustain_rising, adsr_hi & 0x8000, SUSTAIN_TOP_RATE);
    envelope.rates[SPU_ENV_RELEASE] = envelope_rate(4 * (adsr_hi & 0x1F), true, adsr_hi & 0x20, RELEASE_TOP_RATE);
    return envelope;
}

namespace {

// The level a sweep's rate rule sees: the magnitude on the setting's phase
// side, 0 to 0x7FFF.
int32_t sweep_rule_level(const SweepEnvelope& env, uint32_t setting) {
    // A negative-phase setting stores its level negated; sweep_env_step negates the new level
    // again before storing it.
    const int32_t level = (setting & 0x1000) ? -int32_t{env.level} : env.level;
    return std::clamp(level, 0, 0x7FFF);
}

}  // namespace

EnvelopeRate sweep_rate(uint32_t setting) {
    return envelope_rate(setting & 0x7F, setting & 0x2000, setting & 0x4000, SWEEP_TOP_RATE);
}

int32_t sweep_quiet_frames(const SweepEnvelope& env, uint32_t setting, const EnvelopeRate& rate, int32_t limit) {
    if (!(setting & 0x8000)) return limit;
    return quiet_frames(env.counter, tick_increment(rate, sweep_rule_level(env, setting)), limit);
}

void sweep_count(SweepEnvelope& env, uint32_t setting, const EnvelopeRate& rate, int32_t frames) {
    if (!(setting & 0x8000)) return;
    env.counter += frames * tick_increment(rate, sweep_rule_level(env, setting));
}

void sweep_advance(SweepEnvelope& env, uint32_t setting, const EnvelopeRate& rate, int32_t frames) {
    if (!(setting & 0x8000)) return;
    // Quiet frames are counted in one go, and the frame where the counter can reach bit 15 takes a
    // full step. A quiet count of 0 still spends that one frame, so the loop always ends.
    while (frames > 0) {
        const int32_t quiet = sweep_quiet_frames(env, setting, rate, frames);
        sweep_count(env, setting, rate, quiet);
        frames -= quiet;
        if (frames > 0) {
            sweep_env_step(&env, setting);
            --frames;
        }
    }
}

void sweep_env_step(SweepEnvelope* env, uint32_t setting) {
    if (!(setting & 0x8000)) return;
    const bool negative = setting & 0x1000;
    int32_t level = sweep_rule_level(*env, setting);
    int32_t step = 0;
    if (!rate_step(setting & 0x7F, setting & 0x2000, setting & 0x4000, level, env->counter, SWEEP_TOP_RATE, step)) {
        return;
    }
    level = std::clamp(level + step, 0, 0x7FFF);
    env->level = static_cast<int16_t>(negative ? -level : level);
}

}  // namespace sound
