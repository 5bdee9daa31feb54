// Section reader for the texture pages (apart from the rooms, whose checks
// reach the item tables, so that the installer can read pages alone).
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"

int32_t ReadTexturePages(LevelFile* file) {
  int32_t count = 0;
  if (!LevelReadI32(file, &count)) return LevelFail("ReadTexturePages(): Level file is cut short");
  if (count < 0 || count > kMaxTexturePages) return LevelFail("ReadTexturePages(): Bad texture page count %d", count);
  if (!LevelHolds(file, count, kTexturePageBytes)) return LevelFail("ReadTexturePages(): Level file is cut short");
  uint8_t* block = static_cast<uint8_t*>(game_malloc(count * kTexturePageBytes, kMemSpriteTextures));
  if (!LevelRead(file, block, int64_t(count) * kTexturePageBytes))
    return LevelFail("ReadTexturePages(): Level file is cut short");
  for (int32_t i = 0; i < count; ++i) texture_pages[i] = block + i * kTexturePageBytes;
  texture_page_count = count;
  // The software-only program draws without page uploads, so a level without
  // pages still loads there.
  if (software_only_build) return 1;
  return count;
}
