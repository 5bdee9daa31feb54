#include "kernel/world/items.h"

#include <cstdio>

#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/savegame.h"
#include "kernel/world/system.h"

Item* items = nullptr;
int32_t level_item_count = 0;
int16_t free_item_head = -1;
int16_t active_item_head = -1;

// The player's record and item (kernel/world/player_record.h).
PlayerRecord player;
Item* player_item = nullptr;

namespace {

[[noreturn]] void fatal(const char* format, int a, int b) {
  std::snprintf(message_buffer, sizeof message_buffer, format, a, b);
  S_ExitWithMessage(message_buffer);
}

// Removes `item_number` from the active list; false when it was not on it.
bool unlink_active(int16_t item_number) {
  for (int16_t* link = &active_item_head; *link != -1; link = &items[*link].next_active) {
    if (*link == item_number) {
      *link = items[item_number].next_active;
      return true;
    }
  }
  return false;
}

}   // namespace

void ForgetItemPool() {
  items = nullptr;
  level_item_count = 0;
  free_item_head = -1;
  active_item_head = -1;
}

void ItemsToProgramStart() { ForgetItemPool(); }

void ResetItemPool(int32_t size) {
  active_item_head = -1;
  if (level_item_count >= size) {
    free_item_head = -1;
    return;
  }
  free_item_head = int16_t(level_item_count);
  for (int32_t k = level_item_count; k < size - 1; ++k) items[k].next_item = int16_t(k + 1);
  items[size - 1].next_item = -1;
}

int16_t TakeFreeItem() {
  const int16_t i = free_item_head;
  if (i == -1) return -1;
  free_item_head = items[i].next_item;
  items[i].flags = 0;
  return i;
}

void PrepareItem(int16_t item_number) {
  Item& item = items[item_number];
  const ObjectType& type = object_types[item.object];

  // An object without a model of this level (a sprite, a helper object, or
  // a type the level does not define) has no animation to start in; its
  // model fields may be left from an earlier level and are not read.
  item.anim = -1;
  item.frame = 0;
  item.current_state = item.goal_state = 0;
  if ((type.flags & kObjLoaded) && type.mesh_count >= 0 && type.first_anim >= 0 && type.first_anim < anim_count) {
    const AnimRecord& anim = anim_records[type.first_anim];
    item.anim = type.first_anim;
    item.frame = anim.first_frame;
    item.current_state = item.goal_state = anim.state;
  }
  item.required_state = 0;

  item.pose.pitch = item.pose.roll = 0;
  item.speed = item.fall_speed = 0;
  item.timer = 0;
  item.touch_bits = 0;
  item.mesh_bits = 0xffffffffu;
  item.data.Clear();

  item.status = uint16_t((item.status & 0xa0) | kStatusCollidable);
  item.hit_points = type.hit_points;

  if (item.flags & kItemOneShot) {
    SetItemStatus(&item, kItemInvisible);
    item.flags &= uint16_t(~kItemOneShot);
  }
  if ((item.flags & kItemCodeBits) == kItemCodeBits) {
    item.flags = uint16_t((item.flags & ~kItemCodeBits) | kItemReverse);
    ActivateItem(item_number);
    SetItemStatus(&item, kItemActive);
  }

  Room& room = rooms[item.room];
  item.next_item = room.first_item;
  room.first_item = item_number;
  item.floor = RoomSectorAt(room, item.pose.x, item.pose.z)->floor * 256;

  // A completed game doubles every real stock of hit points; the marker for
  // "no hit points" stays what it is, and a doubled stock saturates.
  if (IsGameCompleted() && item.hit_points > 0)
    item.hit_points = int16_t(item.hit_points > 16383 ? 32767 : item.hit_points * 2);

  if (type.initialise) type.initialise(item_number);
}

int16_t SpawnObjectAtItem(int16_t source, int16_t object) {
  if (object < 0 || object >= kObjectTypeCount) return -1;
  const int16_t i = TakeFreeItem();
  if (i == -1) return -1;
  Item& item = items[i];
  item.object = object;
  item.room = items[source].room;
  item.pose = items[source].pose;
  PrepareItem(i);
  item.shade = 4096;
  SetItemStatus(&item, kItemInactive);
  return i;
}

void DestroyItem(int16_t item_number) {
  Item& item = items[item_number];
  // Off the active list, and its bit says so: a level item restored from a
  // savegame must not look active while it is not on the list.
  if (unlink_active(item_number)) item.status &= uint16_t(~kStatusOnActiveList);
  UnlinkItemFromRoom(item_number);
  if (player.target == &item) player.target = nullptr;
  if (item_number < level_item_count) {
    item.flags |= kItemKilled;
  } else {
    item.next_item = free_item_head;
    free_item_head = item_number;
  }
}

void ActivateItem(int16_t item_number) {
  Item& item = items[item_number];
  if (object_types[item.object].control == nullptr) {
    SetItemStatus(&item, kItemInactive);
    return;
  }
  if (item.status & kStatusOnActiveList) fatal("Item(%d)(Obj%d) already Active\n", item_number, item.object);
  item.status |= kStatusOnActiveList;
  item.next_active = active_item_head;
  active_item_head = item_number;
}

void DeactivateItem(int16_t item_number) {
  Item& item = items[item_number];
  if (!(item.status & kStatusOnActiveList)) {
    std::snprintf(message_buffer, sizeof message_buffer, "Item already deactive\n");
    S_ExitWithMessage(message_buffer);
  }
  item.status &= uint16_t(~kStatusOnActiveList);
  unlink_active(item_number);
}

void UnlinkItemFromRoom(int16_t item_number) {
  const int16_t room = items[item_number].room;
  if (room < 0 || room >= room_count) return;
  for (int16_t* link = &rooms[room].first_item; *link != -1; link = &items[*link].next_item) {
    if (*link == item_number) {
      *link = items[item_number].next_item;
      return;
    }
  }
}

void RelinkItemToRoom(int16_t item_number, int16_t room) {
  UnlinkItemFromRoom(item_number);
  Item& item = items[item_number];
  item.room = room;
  item.next_item = rooms[room].first_item;
  rooms[room].first_item = item_number;
}

int32_t SwapObjectIdEverywhere(int16_t old_object, int16_t new_object) {
  int32_t count = 0;
  for (int32_t r = 0; r < room_count; ++r) {
    for (int16_t i = rooms[r].first_item; i != -1; i = items[i].next_item) {
      if (items[i].object == old_object) {
        items[i].object = new_object;
        ++count;
      }
    }
  }
  return count;
}
