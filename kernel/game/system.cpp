#include "kernel/world/system.h"

#include <cstdio>
#include <cstdlib>

#include "accel/accel.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/program_start.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/random.h"
#include "platform/input.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "render/geometry/maths.h"
#include "render/geometry/water.h"

void SystemToProgramStart() {
  message_buffer[0] = '\0';
  for (int i = 0; i < 32; ++i) ripple_table[i] = shimmer_table[i] = shimmer_offsets[i] = 0;
  game_pool_size = kGamePoolBudget;
  std::free(game_surface.buffer);
  game_surface = DisplaySurface{};
}

int32_t S_SetupSystem() {
  // A program or test may start here without the program-start reset: the
  // lower layers' routine pointers are wired either way.
  ConnectLayerRoutines();
  SeedRandomFromClock();
  // The software-only program starts in the low-resolution mode unless the
  // high one is already asked for.
  const bool high = !software_only_build || display_high_res != 0;
  game_surface.width = high ? 640 : 320;
  game_surface.height = high ? 480 : 200;
  game_surface.rect_x = 0;
  game_surface.rect_y = 0;
  game_surface.rect_w = game_surface.width;
  game_surface.rect_h = game_surface.height;
  int32_t flags = sound_enabled ? 5 : 7;
  if (software_only_build) flags |= kPlatformNoMouse;
  InitPlatform(&game_surface, flags);
  if (GetSoundDriverSettings() == -1) sound_enabled = 0;
  BuildRippleTables();
  game_pool_size = kGamePoolBudget;
  return software_only_build ? 0 : AccelInit();
}

void BuildRippleTables() {
  for (int i = 0; i < 32; ++i) {
    const int32_t s = Sine(i * 2048);
    ripple_table[i] = (s * 2) >> 14;
    shimmer_table[i] = (s * 768) >> 14;
    shimmer_offsets[i] = (NextVisualRandom() >> 5) - 511;
  }
}
