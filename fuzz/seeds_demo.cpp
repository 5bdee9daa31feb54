// Seed recordings for fuzz_demo: the player's place in the fuzz level, then
// a few input words ending with the end mark.
#include "fuzz/harness.h"
#include "fuzz/seeds.h"

namespace {
void Put(std::vector<uint8_t>& out, int32_t word) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(word) >> (8 * i)));
}
}   // namespace

static KelvSeedWriter demo_seeds(
    "fuzz_demo", +[] {
      KelvSeedList seeds;
      const int32_t inputs[][4] = {{1, 1, 0, -1}, {0x10, 0x12, 0x200, -1}, {4, 4, 4, 4}};
      for (const auto& words : inputs) {
        std::vector<uint8_t> seed;
        for (int32_t header : {1536, 0, 1536, 0, 0x4000, 0, 0}) Put(seed, header);
        for (int32_t w : words) Put(seed, w);
        seeds.push_back(seed);
      }
      return seeds;
    });
