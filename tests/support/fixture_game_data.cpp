/*
 * Walks a built patch list and, matched by entry name, replaces three patches with instances built
 * from fixture data. It then installs the fixture enemy tables. Entries with other names are left
 * as they are.
 */
#include "support/fixture_game_data.hpp"

#include <memory>

#include "patches/speedups/instant_text.hpp"
#include "patches/balance/original_game_balance.hpp"
#include "patches/dream/patch_dream_dungeon.hpp"
#include "support/balance_fixture.hpp"
#include "support/enemy_fixture_maps.hpp"

namespace kelmora::testing {

void supply_fixture_game_data(PatchList& list, const WorkingFolder& folder, const ByteArray& main_executable) {
    for (PatchListEntry& entry : list) {
        if (entry.name == "PatchOriginalGameBalance") {
            entry.patch = std::make_unique<PatchOriginalGameBalance>(folder, fixture_original_balance());
        } else if (entry.name == "PatchInstantText") {
            entry.patch = std::make_unique<PatchInstantText>(dialogue_routine_digest(main_executable));
        } else if (entry.name == "PatchDreamDungeon") {
            // The existing dream patch keeps its splitBootsEffects and excludedDreams values, and
            // only the digests are new. The reference cast throws std::bad_cast if this entry
            // holds another type.
            const auto& patch = dynamic_cast<const PatchDreamDungeon&>(*entry.patch);
            entry.patch = std::make_unique<PatchDreamDungeon>(patch.splitBootsEffects != 0, patch.excludedDreams,
                                                              dream_hook_code_digests(main_executable));
        }
    }
    use_fixture_enemy_tables(list);
}

}  // namespace kelmora::testing
