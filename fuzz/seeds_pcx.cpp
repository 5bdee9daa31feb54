// Seed pictures for fuzz_pcx, written by the test picture writer.
#include "fuzz/seeds.h"
#include "tests/support/pcx_writer.h"

static KelvSeedWriter pcx_seeds(
    "fuzz_pcx", +[] {
      KelvSeedList seeds;
      for (const auto& plan : {pcx_writer::Sized(640, 480), pcx_writer::Sized(16, 8), pcx_writer::Sized(320, 200)}) {
        seeds.push_back(pcx_writer::Encode(plan));
      }
      return seeds;
    });
