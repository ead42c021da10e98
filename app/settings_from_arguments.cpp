/*
 * Fills the settings from the command line. A permalink is read if one is given, or else a preset
 * with a clock-based seed. Then each switch in turn is applied, prompted for or skipped. The
 * record is validated at the end.
 */
#include <string>

#include "app/argument_map.hpp"
#include "app/preset_file.hpp"
#include "app/settings_environment.hpp"
#include "app/settings_switches.hpp"
#include "base/randomizer_settings.hpp"

namespace kelmora {

void RandomizerSettings::from_arguments(const ArgumentMap& arguments, const ItemTable& items, const World& world,
                                        const SettingsEnvironment& environment) {
    *this = RandomizerSettings{};

    const std::string permalink = arguments.get("permalink", "");
    if (!permalink.empty()) {
        // apply_permalink edits its argument, so it gets a copy. permalink stays intact for the
        // emptiness tests below.
        std::string text = permalink;
        apply_permalink(text);
    } else {
        // Keeps the low 32 bits of the microsecond count.
        seed = static_cast<uint32_t>(environment.clockMicroseconds());
        load_preset_json(read_preset_file(arguments, environment), items, world);
    }

    // A mode switch answers both prompts; a permalink on the command line
    // answers them too, but a permalink inside the preset does not.
    const bool mode_given = arguments.has("mode") || arguments.has("dream-dungeon");
    for (const SettingsSwitch& setting : settings_switches()) {
        const SwitchStandIns& stand_ins = setting.standIns;
        // With its skipping option present, the setting is neither prompted for nor applied.
        if (!stand_ins.skippedWith.empty() && arguments.has(std::string(stand_ins.skippedWith))) continue;
        const std::string key(setting.key);
        if (!arguments.has(key)) {
            if (stand_ins.prompt != nullptr && permalink.empty() && !mode_given) {
                setting.set(*this, stand_ins.prompt(environment.in, environment.out));
            }
            continue;
        }
        const std::string value = arguments.get(key, "");
        // The prompt word asks at the console even when a permalink was given.
        if (stand_ins.prompt != nullptr && !stand_ins.promptWord.empty() && value == stand_ins.promptWord) {
            setting.set(*this, stand_ins.prompt(environment.in, environment.out));
        } else {
            apply_switch(*this, setting, value, !permalink.empty());
        }
    }

    // Runs after every switch, so a rule broken by any source throws here.
    validate();
}

}  // namespace kelmora
