// Fuzzes the level loader: any bytes as a level file must end in a loaded
// level, a section failure or the loader's fatal message, never a crash or
// an access outside the file or a table.
#include <cstdint>
#include <cstdio>

#include "kernel/effects.h"
#include "kernel/game_flow.h"
#include "kernel/game_pool.h"
#include "kernel/items.h"
#include "kernel/level.h"
#include "kernel/system.h"
#include "platform/host/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Pages are optional in the software-only program, so small inputs reach
  // every section.
  software_only_build = true;
  sound_enabled = 1;
  if (game_pool == nullptr && !game_pool_allocate()) return 0;
  game_pool_reset();
  LevelReset();
  ItemsReset();
  EffectsReset();
  std::FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (fp == nullptr) return 0;
  try {
    LoadLevelFromFile(fp, "data\\fuzz.qlv", 1);
  } catch (const HeadlessExit&) {
    HeadlessReset();   // a fatal end: the exit freed the pool
  }
  std::fclose(fp);
  return 0;
}
