/*
 * Two seeds advance by the same 32-bit linear-congruential step, and each call hands out 15 bits
 * of the new seed; seeding only stores values, so equal seeds give equal sequences.
 */
#include "kernel/world/random.h"

#include "platform/machine/clock.h"

int32_t random_seed_logic = kRandomStartSeed;
int32_t random_seed_visual = kRandomStartSeed;

namespace {
int32_t step(int32_t& seed) {
  // Wrap-around arithmetic done unsigned so it is defined.
  const uint32_t next = uint32_t(seed) * 1103515245u + 12345u;
  seed = int32_t(next);
  // Bits 10 to 24 of the new seed: from seed 0 the next seed is 12345, giving (12345 >> 10) &
  // 0x7fff = 12.
  return int32_t((next >> 10) & 0x7fff);
}
}   // namespace

int32_t NextLogicRandom() { return step(random_seed_logic); }
int32_t NextVisualRandom() { return step(random_seed_visual); }
void SeedLogicRandom(int32_t seed) { random_seed_logic = seed; }
void SeedVisualRandom(int32_t seed) { random_seed_visual = seed; }

void SeedRandomFromTimeOfDay(int hours, int minutes, int seconds) {
  // At 1:02:03 the logic seed is 3 + 2*57 + 3543 = 3660 and the visual seed is 3 + 2*43 + 3477 =
  // 3566.
  random_seed_logic = seconds + minutes * 57 + hours * 3543;
  random_seed_visual = seconds + minutes * 43 + hours * 3477;
}

void SeedRandomFromClock() {
  const MachineTimeOfDay t = MachineLocalTime();
  SeedRandomFromTimeOfDay(t.hours, t.minutes, t.seconds);
}

void RandomToProgramStart() {
  random_seed_logic = kRandomStartSeed;
  random_seed_visual = kRandomStartSeed;
}
