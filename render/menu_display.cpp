// The end of the inventory's menu display.
#include "accel/accel.h"
#include "accel/accel_textures.h"
#include "frontend/inventory.h"
#include "kernel/game_flow.h"
#include "kernel/settings.h"
#include "kernel/system.h"
#include "render/display.h"
#include "render/screen.h"

int32_t S_LeaveMenuDisplay(int32_t value) {
  if (inventory_mode != kInventoryTitleMode) S_RestoreDisplay();
  // KEPT: the software-only program leaves the flag to S_RestoreDisplay, so
  // after the title menu it stays set until the next level's display.
  if (software_only_build) return value;
  temporary_display = 0;
  if (accel_enabled && detail_level != accel_detail_loaded) {
    AccelLoadLevelTextures(-1);
    accel_detail_loaded = detail_level;
  }
  return value;
}
