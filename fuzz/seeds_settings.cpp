// Seed settings files for fuzz_settings, written by the game's own writer.
#include "fuzz/harness.h"
#include "fuzz/seeds.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/settings.h"
#include "platform/input.h"

static KelvSeedWriter settings_seeds(
    "fuzz_settings", +[] {
      KelvSeedList seeds;
      for (int variant = 0; variant < 3; ++variant) {
        // Each variant starts from a fresh program.
        FuzzFreshProgram();
        // Variants 0, 1 and 2 give music 0, 4 and 8, effects 10, 9 and 8, window scale 1.0, 0.75
        // and 0.5, and screen mode 0, 1 and 0.
        music_volume = int16_t(variant * 4);
        effects_volume = int16_t(10 - variant);
        detail_level = variant;
        screen_mode_setting = variant & 1;
        saved_window_scale = 1.0 - variant * 0.25;
        if (variant == 2) user_keys[0] = 0x101;   // a joystick button
        S_WriteSettings();
        // The file the writer produced is read back whole as the seed.
        const std::string bytes = FuzzDataDir().Read("settings.dat");
        seeds.emplace_back(bytes.begin(), bytes.end());
      }
      return seeds;
    });
