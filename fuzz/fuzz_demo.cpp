// Fuzzes the demo data of a level: any bytes as the recording (the player's
// starting place, then one input word a logic frame) must play and draw.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz/harness.h"
#include "kernel/game/demo.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/world/camera.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "render/game_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshProgram();
  FuzzWritePlayLevels();
  FuzzRun([&] {
    if (!game_pool_allocate() || !PrepareLevel(2)) return;
    // As the loader leaves it, in the 36,000-byte buffer; the start and the
    // first 120 logic frames (a longer recording only repeats what they do).
    const size_t n = std::min<size_t>(size, (kDemoHeaderWords + 120) * 4);
    std::memcpy(demo_buffer, data, n);
    demo_byte_count = int32_t(n);
    demo_read_index = 0;
    PlacePlayerFromDemo();
    RunLevelLoop(1);
  });
  return 0;
}
