/*
 * Handles reads and writes of the chip's register block. spu_write first stores each 16-bit value
 * in the register array, then applies any side effect of that register. Those effects are voice
 * repeat addresses and volume envelopes, key on and key off, reverb base, the transfer port and
 * the IRQ enable. spu_read returns the stored value, except where live state shows through: the
 * volume window, current main volumes, status, ENDX, sweep levels and each voice's envelope level.
 */
#include "core/spu_state.hpp"

namespace sound {

namespace {

// An address belongs to the 512-byte register block when its bits above bit 8 equal SPU_REG_BASE.
constexpr uint32_t REG_BLOCK_MASK = 0xFFFFFE00;
// Every address below the main volume register is a voice register.
constexpr uint32_t VOICE_REG_END = SPU_MAIN_VOL_L;
constexpr uint32_t VOLUME_WINDOW_END = SPU_VOLUME_WINDOW + 4 * SPU_VOICE_COUNT;

// A write to a volume register: a fixed volume takes effect at once, a sweep
// setting starts from the level in use.
void apply_volume_rule(SweepEnvelope& env, uint16_t value) {
    env.counter = 0;
    // A fixed value is kept doubled as the level; a sweep setting leaves the level alone.
    if (!(value & 0x8000)) env.level = static_cast<int16_t>(static_cast<uint16_t>(value << 1));
}

void key_off(uint32_t mask) {
    for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
        SpuVoice& voice = spu.voices[v];
        // Only active voices go to release and log an event.
        if (!(mask & (1u << v)) || !voice.active) continue;
        record_voice_event(SPU_EVENT_KEY_OFF, v, voice.cur_addr);
        voice.env_phase = SPU_ENV_RELEASE;
        voice.env_counter = 0;
    }
}

void write_data_port(uint16_t value) {
    irq_watch(spu.transfer_addr, 2);
    // Both bytes must fit. At the last byte the write is dropped, but the address still advances
    // and wraps.
    if (spu.transfer_addr <= SPU_RAM_MASK - 1) {
        spu.ram[spu.transfer_addr] = static_cast<uint8_t>(value);
        spu.ram[spu.transfer_addr + 1] = static_cast<uint8_t>(value >> 8);
    }
    spu.transfer_addr = (spu.transfer_addr + 2) & SPU_RAM_MASK;
}

uint16_t status_value() {
    const uint16_t control = spu_reg(SPU_CONTROL);
    // Control bits 0-5 pass through, the IRQ flag shows at bit 6 and the control's status bit at
    // bit 7. Bit 11 is set while capture_pos is in 0x200-0x3FE.
    uint16_t status = control & 0x3F;
    if (spu.irq_flag) status |= 0x40;
    if (control & SPU_CONTROL_STATUS_BIT7) status |= 0x80;
    if (spu.capture_pos & 0x200) status |= 0x800;
    return status;
}

}  // namespace

void key_on(uint32_t mask) {
    for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
        if (!(mask & (1u << v))) continue;
        SpuVoice& voice = spu.voices[v];
        // Replacing the whole voice resets its envelope, decoder history and position before the
        // addresses are set.
        voice = SpuVoice{};
        voice.active = 1;
        // The start register counts 8-byte units with bit 0 cleared, so voices start on 16-byte
        // boundaries: 0x0201 gives 0x1000.
        voice.cur_addr = (spu_voice_reg_value(v, SPU_VOICE_START) & 0xFFFEu) * 8;
        voice.repeat_addr = (spu_voice_reg_value(v, SPU_VOICE_REPEAT) & 0xFFFEu) * 8;
        voice.block_pos = 28;
        ++spu.key_on_count;
        // Keying on clears the voice's ENDX bit.
        spu.endx_latch &= ~(1u << v);
        record_voice_event(SPU_EVENT_KEY_ON, v, voice.cur_addr);
    }
}

void spu_write(uint32_t address, uint32_t value) {
    // Writes outside the block are ignored, and the register array is left unchanged.
    if ((address & REG_BLOCK_MASK) != SPU_REG_BASE) return;
    const uint16_t v16 = static_cast<uint16_t>(value);
    spu_reg(address) = v16;

    if (address < VOICE_REG_END) {
        const uint32_t offset = address - SPU_REG_BASE;
        // Each voice owns 16 bytes, eight registers: offset 0x2E gives voice 2, register 7, the
        // repeat address.
        const uint32_t reg = (offset >> 1) & 7;
        const uint32_t voice = offset >> 4;
        if (reg == 7) {
            // The live repeat address follows the register at once. The mask keeps it 16-byte
            // aligned and no higher than 0x7FFF0.
            spu.voices[voice].repeat_addr = (uint32_t{v16} * 8) & 0x7FFF0;
        } else if (reg <= 1) {
            apply_volume_rule(spu.sweep_voice_env[2 * voice + reg], v16);
        }
        return;
    }

    switch (address) {
    case SPU_MAIN_VOL_L: apply_volume_rule(spu.sweep_main_env[0], v16); break;
    case SPU_MAIN_VOL_R: apply_volume_rule(spu.sweep_main_env[1], v16); break;
    // Each half updates its 16 bits of the latch and keys on only the voices in that half.
    case SPU_KEY_ON_LO:
        spu.kon_latch = (spu.kon_latch & 0xFFFF0000u) | v16;
        key_on(v16);
        break;
    case SPU_KEY_ON_HI:
        spu.kon_latch = (spu.kon_latch & 0x0000FFFFu) | (uint32_t{v16} << 16);
        key_on(uint32_t{v16} << 16);
        break;
    case SPU_KEY_OFF_LO:
        spu.koff_latch = (spu.koff_latch & 0xFFFF0000u) | v16;
        key_off(v16);
        break;
    case SPU_KEY_OFF_HI:
        spu.koff_latch = (spu.koff_latch & 0x0000FFFFu) | (uint32_t{v16} << 16);
        key_off(uint32_t{v16} << 16);
        break;
    // Writing the reverb base moves the reverb's current position to the base.
    case SPU_REVERB_BASE: spu.rev_cur = uint32_t{v16} * 8; break;
    case SPU_IRQ_ADDRESS: irq_watch(spu.transfer_addr, 2); break;
    case SPU_TRANSFER_ADDRESS:
        spu.transfer_addr = uint32_t{v16} * 8;
        irq_watch(spu.transfer_addr, 2);
        break;
    case SPU_TRANSFER_DATA: write_data_port(v16); break;
    case SPU_CONTROL:
        // Disabling the IRQ clears any pending flag. Enabling it checks the current transfer
        // address at once.
        if (v16 & SPU_CONTROL_IRQ_ENABLE) {
            irq_watch(spu.transfer_addr, 2);
        } else {
            spu.irq_flag = 0;
        }
        break;
    default: break;
    }
}

uint16_t spu_read(uint32_t address) {
    if (address >= SPU_VOLUME_WINDOW && address < VOLUME_WINDOW_END) {
        const uint32_t voice = (address - SPU_VOLUME_WINDOW) >> 2;
        // Window entries take 4 bytes per voice, left then right, so address bit 1 picks the
        // channel.
        const uint32_t channel = (address >> 1) & 1;
        return static_cast<uint16_t>(current_volume(spu.regs[8 * voice + channel], spu.sweep_voice_env[2 * voice + channel]));
    }
    if ((address & REG_BLOCK_MASK) != SPU_REG_BASE) return 0;

    switch (address) {
    case SPU_CURRENT_MAIN_VOL_R:
        return static_cast<uint16_t>(current_volume(spu_reg(SPU_MAIN_VOL_R), spu.sweep_main_env[1]));
    case SPU_CURRENT_MAIN_VOL_L:
        return static_cast<uint16_t>(current_volume(spu_reg(SPU_MAIN_VOL_L), spu.sweep_main_env[0]));
    case SPU_STATUS: return status_value();
    case SPU_MAIN_VOL_L:
    case SPU_MAIN_VOL_R: {
        // A sweep setting reads back as the level in use.
        const uint16_t stored = spu_reg(address);
        // The comparison gives the envelope index, 0 for left and 1 for right.
        return (stored & 0x8000) ? static_cast<uint16_t>(spu.sweep_main_env[address == SPU_MAIN_VOL_R].level) : stored;
    }
    case SPU_ENDX_HI: return static_cast<uint16_t>((spu.endx_latch >> 16) & 0xFF);
    case SPU_ENDX_LO: return static_cast<uint16_t>(spu.endx_latch & 0xFFFF);
    default: break;
    }

    const uint32_t index = spu_reg_index(address);
    if (address < VOICE_REG_END) {
        const uint32_t voice = index >> 3;
        const uint32_t reg = index & 7;
        // A voice volume register holding a sweep setting reads back as the level in use, like the
        // main volumes.
        if (reg <= 1 && (spu.regs[index] & 0x8000)) return static_cast<uint16_t>(spu.sweep_voice_env[2 * voice + reg].level);
        // Bits 1-3 equal to 0xC mean register 6, which reads the voice's live envelope level
        // instead of the written value.
        if ((address & 0xE) == 0xC) return spu.voices[voice].env_level;
    }
    return spu.regs[index];
}

}  // namespace sound
