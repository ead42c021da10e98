#pragma once

// The rate rule shared by the ADSR envelope and the volume sweeps, and the
// per-frame envelope step of a voice.

#include "core/spu.hpp"

#include <algorithm>
#include <cstdint>

namespace sound {

// The rate rule worked out for one rate, direction and mode: the counter
// increment and level step per move, below level 0x6000 and from it on (the
// two differ only for an exponential increase). An exponential decrease
// scales the step by the level when it moves.
struct EnvelopeRate {
    int32_t increment = 0;
    int32_t step = 0;
    int32_t top_increment = 0;
    int32_t top_step = 0;
    bool scale_by_level = false;
};

// top_rate is the rate whose zero increment never moves the level (the other
// rates move at least once every 0x8000 frames).
EnvelopeRate envelope_rate(uint32_t rate, bool decrease, bool exponential, uint32_t top_rate);

// One frame of a rate: adds the increment to the counter and, when the
// counter's bit 15 comes up, clears it, stores the level change in step and
// returns true.
inline bool envelope_tick(const EnvelopeRate& rate, int32_t level, int32_t& counter, int32_t& step) {
    const bool near_top = level >= 0x6000;
    const int32_t increment = near_top ? rate.top_increment : rate.increment;
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(increment));
    if (!(counter & 0x8000)) return false;
    counter = 0;
    step = near_top ? rate.top_step : rate.step;
    if (rate.scale_by_level) step = static_cast<int32_t>((int64_t{step} * level) >> 15);
    return true;
}

// The counter increment of a rate at a level.
inline int32_t tick_increment(const EnvelopeRate& rate, int32_t level) {
    return level >= 0x6000 ? rate.top_increment : rate.increment;
}

// Frames, at most limit, that a rate counter can count at a fixed increment
// before its bit 15 comes up: frames in which the level cannot move. A
// counter outside 0 to 0x7FFF, which only a restored state can hold, gives 0
// and is left to the per-frame rule.
inline int32_t quiet_frames(int32_t counter, int32_t increment, int32_t limit) {
    if (counter < 0 || counter > 0x7FFF) return 0;
    if (increment == 0) return limit;
    return std::min(limit, (0x7FFF - counter) / increment);
}

// The rate rule in one call: envelope_tick of envelope_rate.
bool rate_step(uint32_t rate, bool decrease, bool exponential, int32_t level, int32_t& counter,
               uint32_t top_rate, int32_t& step);

// The four phases of a voice's envelope, read from its two ADSR registers.
struct VoiceEnvelope {
    EnvelopeRate rates[4];        // by phase: attack, decay, sustain, release
    uint32_t decay_end = 0;       // decay turns to sustain below this level
    bool sustain_rising = false;
};

VoiceEnvelope voice_envelope(uint16_t adsr_lo, uint16_t adsr_hi);

// A level move computed in 32 bits and stored in 16: a result with bit 15 set
// is an overflow, past the top when rising and below 0 when falling.
inline uint16_t moved_level(uint16_t level, int32_t step, bool rising) {
    const uint16_t stored = static_cast<uint16_t>(level + step);
    if (stored & 0x8000) return rising ? 0x7FFF : 0;
    return stored;
}

// An envelope's moving parts, as the renderer holds them while it works on
// a voice.
struct EnvelopeState {
    uint16_t level;
    int32_t counter;
    uint8_t phase;
};

// One frame of an envelope; false when a release has reached level 0, which
// switches the voice off.
inline bool envelope_frame(EnvelopeState& state, const VoiceEnvelope& envelope) {
    if (state.phase > SPU_ENV_RELEASE) return true;
    if (state.phase == SPU_ENV_ATTACK && state.level == 0x7FFF) {
        // The attack is over: this frame already takes a decay step.
        state.phase = SPU_ENV_DECAY;
    }
    int32_t step = 0;
    if (envelope_tick(envelope.rates[state.phase], state.level, state.counter, step)) {
        switch (state.phase) {
        case SPU_ENV_ATTACK: state.level = moved_level(state.level, step, true); break;
        case SPU_ENV_DECAY:
            state.level = moved_level(state.level, step, false);
            if (state.level < envelope.decay_end) state.phase = SPU_ENV_SUSTAIN;
            break;
        case SPU_ENV_SUSTAIN: state.level = moved_level(state.level, step, envelope.sustain_rising); break;
        default: state.level = moved_level(state.level, step, false); break;
        }
    }
    return !(state.phase == SPU_ENV_RELEASE && state.level == 0);
}

// Frames, at most limit, in which an envelope only counts: no level move, no
// change of phase and no end of the voice.
inline int32_t envelope_quiet_frames(const EnvelopeState& state, const VoiceEnvelope& envelope, int32_t limit) {
    if (state.phase > SPU_ENV_RELEASE) return limit;  // envelope_frame leaves such a phase alone
    if (state.phase == SPU_ENV_ATTACK && state.level == 0x7FFF) return 0;
    if (state.phase == SPU_ENV_RELEASE && state.level == 0) return 0;
    return quiet_frames(state.counter, tick_increment(envelope.rates[state.phase], state.level), limit);
}

// Plays frames that envelope_quiet_frames allows: the counter alone moves.
inline void envelope_count(EnvelopeState& state, const VoiceEnvelope& envelope, int32_t frames) {
    if (state.phase > SPU_ENV_RELEASE) return;
    state.counter += frames * tick_increment(envelope.rates[state.phase], state.level);
}

// The rate rule of a volume register's sweep setting.
EnvelopeRate sweep_rate(uint32_t setting);

// Frames, at most limit, in which a volume sweep only counts (always limit
// for a fixed volume).
int32_t sweep_quiet_frames(const SweepEnvelope& env, uint32_t setting, const EnvelopeRate& rate, int32_t limit);

// Plays frames that sweep_quiet_frames allows.
void sweep_count(SweepEnvelope& env, uint32_t setting, const EnvelopeRate& rate, int32_t frames);

// frames steps of sweep_env_step, the quiet ones counted at once.
void sweep_advance(SweepEnvelope& env, uint32_t setting, const EnvelopeRate& rate, int32_t frames);

// One frame of an active voice's ADSR envelope; a release that reaches level
// 0 switches the voice off.
inline void adsr_step(SpuVoice& voice, const VoiceEnvelope& envelope) {
    EnvelopeState state{voice.env_level, voice.env_counter, voice.env_phase};
    if (!envelope_frame(state, envelope)) voice.active = 0;
    voice.env_level = state.level;
    voice.env_counter = state.counter;
    voice.env_phase = state.phase;
}

inline void adsr_step(SpuVoice& voice, uint16_t adsr_lo, uint16_t adsr_hi) {
    adsr_step(voice, voice_envelope(adsr_lo, adsr_hi));
}

}  // namespace sound
