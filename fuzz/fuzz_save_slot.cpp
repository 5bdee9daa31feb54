// Fuzzes the save slots: any bytes as slot files must give a slot list of
// lines that fit, and a slot that reads as a savegame must load into its
// level and play and draw a frame.
#include <cstdint>
#include <cstring>

#include "fuzz/harness.h"
#include "kernel/game/camera.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/savegame.h"
#include "render/game_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshProgram();
  FuzzWritePlayLevels();
  FuzzWriteFile("savegame.0", data, size);
  FuzzWriteFile("savegame.9", data, size / 2);
  FuzzRun([] {
    S_ScanSaveSlots(&save_record, kSaveRecordSize);
    for (const auto& line : savegame_list_lines)
      if (std::memchr(line, 0, sizeof line) == nullptr) __builtin_trap();
    if (!S_ReadSaveSlot(&save_record, kSaveRecordSize, 0)) return;
    if (!game_pool_allocate()) return;
    if (!PrepareLevel(kLevelSavegame)) return;
    ResetCamera();
    RunGameFrames(4, 0);
    DrawGameFrame(0);
  });
  return 0;
}
