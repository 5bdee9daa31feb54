// The item pool: every placed or spawned object of a level. The level's own
// items come first (in file order); the rest of the table is a free list for
// items created during play. Each item is on its room's list and, while
// active, on the active list; lists are threaded through 16-bit indices
// ended by -1 and always grow at the head.
#pragma once
#include <cstdint>

#include "kernel/world/item_data.h"
#include "render/geometry/maths_types.h"

constexpr int32_t kItemTableSize = 256;

enum ItemStatus : uint16_t {
  kItemInactive = 0,
  kItemActive = 1,
  kItemDeactivated = 2,
  kItemInvisible = 3,
};

// Item status bits.
constexpr uint16_t kStatusOnActiveList = 0x01;
constexpr uint16_t kStatusMask = 0x06;   // ItemStatus << 1
constexpr uint16_t kStatusFalling = 0x08;
constexpr uint16_t kStatusHit = 0x10;
constexpr uint16_t kStatusCollidable = 0x20;
constexpr uint16_t kStatusSeen = 0x40;

// Item flags.
constexpr uint16_t kItemOneShot = 0x0100;   // in the file: start invisible
constexpr uint16_t kItemCodeBits = 0x3e00;
constexpr uint16_t kItemReverse = 0x4000;
constexpr uint16_t kItemKilled = 0x8000;

struct Item {   // 68 bytes as stored
  int32_t floor;
  uint32_t touch_bits;
  uint32_t mesh_bits;
  int16_t object;
  int16_t current_state;
  int16_t goal_state;
  int16_t required_state;
  int16_t anim;
  int16_t frame;
  int16_t room;
  int16_t next_item;
  int16_t next_active;
  int16_t speed;
  int16_t fall_speed;
  int16_t hit_points;
  int16_t box;
  int16_t timer;
  uint16_t flags;
  int16_t shade;
  ItemData data;   // the object's own record (a typed holder)
  Pose pose;
  uint16_t status;
};

extern Item* items;   // kItemTableSize entries; null while no level holds items
extern int32_t level_item_count;
extern int16_t free_item_head;
extern int16_t active_item_head;

inline ItemStatus GetItemStatus(const Item& item) { return ItemStatus((item.status & kStatusMask) >> 1); }
inline void SetItemStatus(Item* item, ItemStatus status) {
  item->status = uint16_t((item->status & ~kStatusMask) | (status << 1));
}

void ResetItemPool(int32_t size);
int16_t TakeFreeItem();
void PrepareItem(int16_t item_number);
int16_t SpawnObjectAtItem(int16_t source, int16_t object);
void DestroyItem(int16_t item_number);
void ActivateItem(int16_t item_number);
void DeactivateItem(int16_t item_number);
void UnlinkItemFromRoom(int16_t item_number);
void RelinkItemToRoom(int16_t item_number, int16_t room);
int32_t SwapObjectIdEverywhere(int16_t old_object, int16_t new_object);

// No item table: no items, empty free and active lists (a level without
// items, or the moment the pool is reset under the old table).
void ForgetItemPool();
void ItemsToProgramStart();
