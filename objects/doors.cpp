// Doors that are walls while closed, trapdoors and bridges that add floors
// and ceilings to the sectors their triggers name, and objects that only
// play their animations when triggered, collapse, break or rumble.
#include "objects/doors.h"

#include "kernel/world/camera.h"
#include "kernel/world/collision.h"
#include "kernel/world/effects.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/triggers.h"
#include "render/geometry/view_window.h"
#include "render/item_draw.h"

// Turns door cells into walls while a door is shut and restores them as loaded while it is open,
// gives trapdoors and bridges their floor and ceiling heights at a point, and runs objects that
// only animate, collapse, break or rumble. InitDoorway saves up to four sectors: the neighbouring
// cell chosen by the door's yaw, the same cell of the flipped room, and the matching cells of the
// room beyond a portal and its flipped form. It shuts them all, and DoorwayControl then opens or
// shuts them every frame from the trigger and the animation state. Each height routine changes the
// height it is handed only when the probe lies on the matching side of the surface.
// breakable_frames is one counter shared by every breakable, reset by DoorsToProgramStart.
int32_t breakable_frames = 0;

void DoorsToProgramStart() { breakable_frames = 0; }

namespace {

// The value SectorPortalRoom gives for a sector without a portal.
constexpr int16_t kNoPortal = 255;
// Yaws in 16-bit angle units. Only these four exact values are matched, so any other yaw takes
// each switch's default branch.
constexpr int16_t kYawNorth = 0;
constexpr int16_t kYawSouth = -32768;
constexpr int16_t kYawEast = 0x4000;
constexpr int16_t kYawWest = -0x4000;

constexpr int16_t kSmokePuffObject = 151;
constexpr int32_t kBreakSound = 104;
constexpr int32_t kRumbleSound = 147;
constexpr int32_t kThudSound = 70;
// BreakableControl deactivates the item when the counter reaches this. With a puff every 10 frames
// that gives 9 puffs, at counts 0, 10, ... 80.
constexpr int32_t kBreakableFrames = 90;
// The index into flip_switches that CollapseControl marks before toggling the flip rooms.
constexpr int32_t kCollapseFlipSwitch = 3;

bool room_exists(int32_t room) { return rooms != nullptr && room >= 0 && room < room_count; }

// Sector (cx, cz) of the room's grid; null when the room or the cell does not
// exist. A door placed at a room's edge names a cell off the grid, which is
// no sector at all rather than memory beside the grid.
Sector* grid_sector(int32_t room, int32_t cx, int32_t cz) {
  if (!room_exists(room)) return nullptr;
  Room& r = rooms[room];
  if (r.sectors == nullptr || cx < 0 || cz < 0 || cx >= r.x_size || cz >= r.z_size) return nullptr;
  // Cells are stored by x column, each of z_size cells. For example, with z_size 3, cell (2, 1) is
  // index 2*3+1 = 7.
  return &r.sectors[cx * r.z_size + cz];
}

Sector* world_sector(int32_t room, int32_t x, int32_t z) {
  if (!room_exists(room)) return nullptr;
  // A right shift by 10 turns world units into 1024-unit cells. For example, x 5000 in a room at x
  // 3000 is cell 1. A position before the room's origin gives a negative cell, which grid_sector
  // rejects.
  return grid_sector(room, (x - rooms[room].x) >> 10, (z - rooms[room].z) >> 10);
}

// Gives -1 unless the sector has an in-range box carrying kBoxBlockable, so only such boxes are
// ever blocked or freed by a door.
int16_t blockable_box(const Sector* sector) {
  if (sector == nullptr || sector->box == kNoBox || boxes == nullptr || sector->box >= box_count) return -1;
  return (boxes[sector->box].overlap_index & kBoxBlockable) ? int16_t(sector->box) : int16_t(-1);
}

// Remembers cell (cx, cz) of `room` as loaded. Its box is its own, or for a
// portal sector the box of the room beyond at the same place.
void save_sector(DoorSectorSave* save, int32_t room, int32_t cx, int32_t cz) {
  *save = DoorSectorSave{};
  Sector* sector = grid_sector(room, cx, cz);
  if (sector == nullptr) return;
  save->sector = sector;
  // The whole sector is copied so that OpenDoorSector can put back the floor data, box, heights
  // and room links exactly.
  save->saved = *sector;
  const Sector* box_sector = sector;
  const int32_t portal = SectorPortalRoom(sector);
  if (portal != kNoPortal) {
    const Room& r = rooms[room];
    // The cell's centre (+512) is looked up again in the portal room's own grid, because the two
    // rooms' origins differ.
    box_sector = world_sector(portal, r.x + cx * 1024 + 512, r.z + cz * 1024 + 512);
  }
  // A missing box sector gives -1, and set_box_blocked ignores -1.
  save->box = blockable_box(box_sector);
}

// Changes only the kBoxBlocked bit and leaves every other flag in overlap_index as it was.
void set_box_blocked(int16_t box, bool blocked) {
  if (box < 0 || boxes == nullptr || box >= box_count) return;
  if (blocked) boxes[box].overlap_index |= kBoxBlocked;
  else boxes[box].overlap_index &= uint16_t(~kBoxBlocked);
}

// Shift 2 gives a quarter of the tilt offset and shift 1 gives half. For example, pose.y 1000 with
// offset 512 and shift 2 gives 1128.
int32_t tilted_height(const Item* item, int32_t x, int32_t z, int32_t shift) {
  return item->pose.y + (BridgeTiltOffset(item, x, z) >> shift);
}

// Widens the clip rectangle to the whole window for this one draw, then restores the caller's
// rectangle.
void draw_unclipped(Item* item) {
  const int32_t saved[4] = {clip_left, clip_top, clip_right, clip_bottom};
  clip_left = 0;
  clip_top = 0;
  clip_right = window_max_x;
  clip_bottom = window_max_y;
  DrawItemModel(item);
  clip_left = saved[0];
  clip_top = saved[1];
  clip_right = saved[2];
  clip_bottom = saved[3];
}

}   // namespace

void RelinkItemToItsRoom(int16_t item_number) {
  Item* item = &items[item_number];
  int16_t room = item->room;
  // FindSector updates room through the pointer to the room that holds the position.
  FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
  if (room != item->room) RelinkItemToRoom(item_number, room);
}

// ---- Doors ----

void ShutDoorSector(DoorSectorSave* save) {
  // An entry whose cell did not exist has a null sector and is left alone.
  if (save == nullptr || save->sector == nullptr) return;
  Sector* s = save->sector;
  s->floor_index = 0;
  s->box = kNoBox;
  s->floor = -127;
  s->ceiling = -127;
  s->room_below = kNoRoom;
  s->room_above = kNoRoom;
  // A -1 box is ignored, so a cell with no blockable box only has its sector changed.
  set_box_blocked(save->box, true);
}

void OpenDoorSector(DoorSectorSave* save) {
  if (save == nullptr || save->sector == nullptr) return;
  *save->sector = save->saved;
  // Clears only the blocked bit. Any other flags on the box stay as they are.
  set_box_blocked(save->box, false);
}

void InitDoorway(int16_t item_number) {
  Item* item = &items[item_number];
  // The record is attached before the room check, so DoorwayControl finds one even when the item's
  // room does not exist.
  DoorwayData* door = game_malloc_records<DoorwayData>(1, kDoorwayDataStoredSize, kMemExtraDoorStuff);
  item->data.Set(door);
  if (!room_exists(item->room)) return;

  const Room& room = rooms[item->room];
  // The door's own cell in its room's grid, before the yaw moves it to the neighbour.
  int32_t cx = (item->pose.x - room.x) >> 10;
  int32_t cz = (item->pose.z - room.z) >> 10;
  // For example, yaw north lowers cz by one. Every yaw other than north, south and east, west
  // included, raises cx.
  switch (item->pose.yaw) {
    case kYawNorth:
      --cz;
      break;
    case kYawSouth:
      ++cz;
      break;
    case kYawEast:
      --cx;
      break;
    default:
      ++cx;
      break;
  }

  save_sector(&door->entries[0], item->room, cx, cz);
  if (room.flipped_room >= 0) save_sector(&door->entries[1], room.flipped_room, cx, cz);
  // The portal is read before the sector is shut, because shutting rewrites that sector.
  const int32_t portal = door->entries[0].sector ? SectorPortalRoom(door->entries[0].sector) : kNoPortal;
  ShutDoorSector(&door->entries[0]);
  ShutDoorSector(&door->entries[1]);

  if (portal == kNoPortal || !room_exists(portal)) return;
  const Room& far = rooms[portal];
  // The far room's cell is at the door's own position and is not moved by yaw.
  const int32_t fx = (item->pose.x - far.x) >> 10;
  const int32_t fz = (item->pose.z - far.z) >> 10;
  save_sector(&door->entries[2], portal, fx, fz);
  if (far.flipped_room >= 0) save_sector(&door->entries[3], far.flipped_room, fx, fz);
  ShutDoorSector(&door->entries[2]);
  ShutDoorSector(&door->entries[3]);
}

void DoorwayControl(int16_t item_number) {
  Item* item = &items[item_number];
  DoorwayData* door = item->data.Get<DoorwayData>();
  // When triggered in state 0, the door only asks for state 1. From any other state its sectors
  // are restored each frame. When not triggered in state 1, it asks for state 0. Otherwise all
  // four sectors are walled again each frame.
  if (IsItemTriggered(item)) {
    if (item->current_state == 0) {
      item->goal_state = 1;
    } else if (door) {
      for (DoorSectorSave& e : door->entries) OpenDoorSector(&e);
    }
  } else {
    if (item->current_state == 1) {
      item->goal_state = 0;
    } else if (door) {
      for (DoorSectorSave& e : door->entries) ShutDoorSector(&e);
    }
  }
  AdvanceItemAnimation(item);
}

void DrawWithoutClipping(Item* item) { draw_unclipped(item); }

void DrawPushBlock(Item* item) {
  // Only an active push block is drawn without clipping. At rest it uses the normal clipped draw.
  if (GetItemStatus(*item) == kItemActive) draw_unclipped(item);
  else DrawItemModel(item);
}

// ---- Trapdoors and bridges ----

int32_t IsOnFlapDoor(const Item* item, int32_t z, int32_t x) {
  // The arguments arrive as (z, x), and FlapDoorFloor and FlapDoorCeiling pass them in that order.
  const int32_t px = x >> 10, pz = z >> 10;
  const int32_t ix = item->pose.x >> 10, iz = item->pose.z >> 10;
  // The trapdoor covers the two cells beyond its own along its yaw. For example, yaw north at cell
  // (5, 8) covers (5, 7) and (5, 6).
  switch (item->pose.yaw) {
    case kYawNorth:
      return px == ix && (pz == iz - 1 || pz == iz - 2);
    case kYawSouth:
      return px == ix && (pz == iz + 1 || pz == iz + 2);
    case kYawEast:
      return pz == iz && (px == ix - 1 || px == ix - 2);
    case kYawWest:
      return pz == iz && (px == ix + 1 || px == ix + 2);
    default:
      return 0;
  }
}

void FlapDoorFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height) {
  // Gives a floor only in state 1, and only to a probe at or above its surface.
  if (item->current_state == 1 && IsOnFlapDoor(item, z, x) && y <= item->pose.y) *height = int16_t(item->pose.y);
}

void FlapDoorCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height) {
  // The ceiling is 256 below the surface and is given only to probes beneath it.
  if (item->current_state == 1 && IsOnFlapDoor(item, z, x) && y > item->pose.y) *height = int16_t(item->pose.y + 256);
}

void FlapDoorCollision(int16_t item_number, Item* player_item, CollisionProbe* probe) {
  // Collides as a door only in state 0. In state 1 the floor routine supports the player instead.
  if (items[item_number].current_state == 0) CollideDoor(item_number, player_item, probe);
}

int32_t BridgeTiltOffset(const Item* item, int32_t x, int32_t z) {
  // The low edge of a tilt reads 1024, not 0: the surface is continuous up
  // to the sector's edge instead of jumping to the high end on its first unit.
  switch (item->pose.yaw) {
    case kYawNorth:
      // For example, an x offset of 100 within the sector gives 924.
      return 1024 - (x & 1023);
    case kYawSouth:
      return x & 1023;
    case kYawEast:
      return z & 1023;
    default:
      return 1024 - (z & 1023);
  }
}

void FlatBridgeFloor(Item* item, int32_t, int32_t y, int32_t, int16_t* height) {
  // A flat bridge ignores x and z, and its surface is pose.y everywhere in the sectors that call
  // it.
  if (y <= item->pose.y) *height = int16_t(item->pose.y);
}

void FlatBridgeCeiling(Item* item, int32_t, int32_t y, int32_t, int16_t* height) {
  if (y > item->pose.y) *height = int16_t(item->pose.y + 256);
}

void TiltBridgeFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height) {
  // Offsets 1..1024 shifted by 2 give 0..256. For example, offset 600 gives pose.y + 150.
  const int32_t h = tilted_height(item, x, z, 2);
  if (y <= h) *height = int16_t(h);
}

void TiltBridgeCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height) {
  const int32_t h = tilted_height(item, x, z, 2);
  if (y > h) *height = int16_t(h + 256);
}

void SteepBridgeFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height) {
  // Offsets shifted by 1 give 0..512, twice the rise of the tilted bridge.
  const int32_t h = tilted_height(item, x, z, 1);
  if (y <= h) *height = int16_t(h);
}

void SteepBridgeCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height) {
  const int32_t h = tilted_height(item, x, z, 1);
  if (y > h) *height = int16_t(h + 256);
}

// ---- Animating objects ----

void TriggeredAnimControl(int16_t item_number) {
  Item* item = &items[item_number];
  // The trigger maps straight to goal state 1 or 0. The item is relinked because its animation may
  // carry it into another room.
  item->goal_state = IsItemTriggered(item) ? 1 : 0;
  AdvanceItemAnimation(item);
  RelinkItemToItsRoom(item_number);
}

void AnimateControl(int16_t item_number) { AdvanceItemAnimation(&items[item_number]); }

void CollapseControl(int16_t item_number) {
  Item* item = &items[item_number];
  // Both code bits set means a trigger arrived. Clearing flags means another trigger is needed for
  // the next stage.
  if ((item->flags & kItemCodeBits) == kItemCodeBits) {
    // Triggers move stages 0 to 1, 1 to 2 and 2 to 3 only. A trigger in any other state does
    // nothing.
    if (item->current_state >= 0 && item->current_state <= 2) item->goal_state = int16_t(item->current_state + 1);
    item->flags = 0;   // each trigger moves it on by one stage
  }
  // In state 4 the flip switch is marked and the rooms toggled once. The item is then destroyed,
  // so this never runs twice.
  if (item->current_state == 4) {
    flip_switches[kCollapseFlipSwitch] |= kItemCodeBits;
    ToggleFlipRooms();
    DestroyItem(item_number);
    return;
  }
  AdvanceItemAnimation(item);
}

void OneShotAnimControl(int16_t item_number) {
  Item* item = &items[item_number];
  // States 1, 2 and 3 follow each other, and the item is destroyed on the first frame it is in
  // state 3. Any other state just animates.
  switch (item->current_state) {
    case 1:
      item->goal_state = 2;
      break;
    case 2:
      item->goal_state = 3;
      break;
    case 3:
      DestroyItem(item_number);
      return;
    default:
      break;
  }
  AdvanceItemAnimation(item);
}

void BreakableControl(int16_t item_number) {
  Item* item = &items[item_number];
  // Any breakable that still has hit points resets the shared counter to 0 every frame it runs.
  if (item->hit_points > 0) {
    breakable_frames = 0;
    AdvanceItemAnimation(item);
    return;
  }
  // On the break's first frame the item is hidden, the triggers under it run, and it is unlinked
  // from its room.
  if (breakable_frames == 0) {
    item->hit_points = kNoHitPoints;
    SetItemStatus(item, kItemInvisible);
    int16_t room = item->room;
    const Sector* sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
    // The returned height is unused. The call is made for the trigger entry it leaves in
    // last_trigger_entry.
    GetHeight(sector, item->pose.x, item->pose.y, item->pose.z);
    RunFloorTriggers(last_trigger_entry, 1);   // what lay under it fires as under a heavy object
    UnlinkItemFromRoom(item_number);
  }
  if (breakable_frames % 10 == 0) {
    const int16_t fx = SpawnEffect(item->room);
    if (fx >= 0) {
      Effect& e = Effects_Array[fx];
      // For example, a random 0x6000 moves the puff 256 along x. On y it gives 32, less 500, so
      // 468 off the item's y.
      e.pose.x = item->pose.x + (NextLogicRandom() - 0x4000) / 32;
      e.pose.y = item->pose.y + (NextLogicRandom() - 0x4000) / 256 - 500;
      e.pose.z = item->pose.z + (NextLogicRandom() - 0x4000) / 32;
      e.speed = 0;
      e.frame = 0;
      e.counter = 0;
      e.object = kSmokePuffObject;
      mn_play_effect(kBreakSound, &e.pose, 0);
    }
    // Every puff also bounces the camera.
    camera_state.bounce = -200;
  }
  if (++breakable_frames == kBreakableFrames) DeactivateItem(item_number);
}

void RumbleControl(int16_t item_number) {
  if (!IsItemTriggered(&items[item_number])) return;
  // Two different generators decide. A rumble on a low visual roll wins, and only otherwise can a
  // low logic roll give a thud.
  if (NextVisualRandom() < 256) {
    camera_state.bounce = -150;
    mn_play_effect(kRumbleSound, nullptr, 0);
  } else if (NextLogicRandom() < 1024) {
    camera_state.bounce = 50;
    mn_play_effect(kThudSound, nullptr, 0);
  }
}
