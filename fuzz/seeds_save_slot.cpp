// Seed slot files for fuzz_save_slot: the fuzz level prepared, changed a
// little and saved by the game's own writer.
#include "fuzz/harness.h"
#include "fuzz/seeds.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/savegame.h"

static KelvSeedWriter save_seeds(
    "fuzz_save_slot", +[] {
      KelvSeedList seeds;
      for (int variant = 0; variant < 3; ++variant) {
        // Starts each variant from a fresh program, so no change from an earlier variant is
        // carried into the next.
        FuzzFreshProgram();
        FuzzWritePlayLevels();
        // A variant whose pool or level cannot be made is skipped, so the list may hold fewer than
        // three seeds.
        if (!game_pool_allocate() || !PrepareLevel(1 + variant)) continue;
        // Variant 1 marks item 1 killed; variant 2 also moves item 2 and sets item 3's hit points.
        if (variant >= 1) items[1].flags |= kItemKilled;
        if (variant == 2) {
          items[2].pose.x += 300;
          items[3].hit_points = 3;
        }
        BuildSavegame();
        if (!S_WriteSaveSlot(&save_record, kSaveRecordSize, 0)) continue;
        // Slot 0 is read back from the fuzz data directory as the seed.
        const std::string bytes = FuzzDataDir().Read("savegame.0");
        seeds.emplace_back(bytes.begin(), bytes.end());
      }
      return seeds;
    });
