// Section reader for the level's items.
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"

#include <cstdio>

namespace {

// Levels the player plays in (the home level and the game levels); the
// cut-scene and title levels have no player item.
bool is_playable_level(int32_t level) { return level >= 0 && level <= 15; }

}   // namespace

int32_t LoadItems(LevelFile* file) {
  int32_t n = 0;
  if (!LevelReadI32(file, &n)) return LevelFail("LoadItems(): Level file is cut short");
  if (n == 0) {
    // The old table went with the pool reset: nothing may still point at it.
    ForgetItemPool();
    if (is_playable_level(file->level)) return LevelFail("LoadItems(): No player item in level");
    return CheckTriggerTargets();   // no trigger may name an item now
  }
  if (n > kMaxLevelItems) return LevelFail("LoadItems(): Too Many Items being Loaded!!");
  if (n < 0) return LevelFail("LoadItems(): Bad item count %d", n);
  if (!LevelHolds(file, n, 22)) return LevelFail("LoadItems(): Level file is cut short");

  items = game_malloc_records<Item>(kItemTableSize, 68, kMemItems);
  level_item_count = n;
  ResetItemPool(kItemTableSize);

  bool has_player = false;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t b[22];
    if (!LevelRead(file, b, 22)) return LevelFail("LoadItems(): Level file is cut short");
    Item& item = items[i];
    item.object = LoadI16(b);
    item.room = LoadI16(b + 2);
    item.pose.x = LoadI32(b + 4);
    item.pose.y = LoadI32(b + 8);
    item.pose.z = LoadI32(b + 12);
    item.pose.yaw = LoadI16(b + 16);
    item.shade = LoadI16(b + 18);
    item.flags = LoadU16(b + 20);
    if (item.object < 0 || item.object >= kObjectTypeCount) {
      std::snprintf(message_buffer, sizeof message_buffer, "LoadItems(): Bad Object number (%d) on Item %d",
                    item.object, int(i));
      S_ExitWithMessage(message_buffer);
    }
    if (item.room < 0 || item.room >= room_count)
      return LevelFail("LoadItems(): Item %d is in room %d", int(i), item.room);
    // An item placed beyond its room's grid stands on the nearest border
    // sector (the sector search clamps to the grid); only a position whose
    // arithmetic would leave int32 is refused.
    if (!InsideWorld(item.pose.x, item.pose.y, item.pose.z))
      return LevelFail("LoadItems(): Item %d lies outside the world", int(i));
    // An item of a type this level gives no model would start from model
    // fields left by an earlier level.
    if (!(object_types[item.object].flags & kObjLoaded) &&
        !(object_needs_no_model_routine && object_needs_no_model_routine(item.object)))
      return LevelFail("LoadItems(): Item %d has no model for object %d", int(i), item.object);
    if (item.object == kObjPlayer) has_player = true;
    PrepareItem(int16_t(i));
  }
  if (is_playable_level(file->level) && !has_player) return LevelFail("LoadItems(): No player item in level");
  return CheckTriggerTargets();
}
