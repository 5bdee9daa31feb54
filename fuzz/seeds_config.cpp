// Seed configuration files for fuzz_config: the installer's layout, from the
// test sound writer.
#include "fuzz/seeds.h"
#include "tests/support/sound_writer.h"

static KelvSeedWriter config_seeds(
    "fuzz_config", +[] {
      KelvSeedList seeds;
      for (const std::string& text : {sound_writer::Hmiset(0xe016, 0x220, 1, 5), sound_writer::Hmiset(-1, -1, -1, -1),
                                      sound_writer::Hmiset(0xe00a, 0x240, 3, 7)})
        seeds.emplace_back(text.begin(), text.end());
      return seeds;
    });
