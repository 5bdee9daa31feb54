// The running level as the savegame's state buffer keeps it: the flip map,
// fixed cameras, the level items' saved groups, the player record and the
// scripted effect; written by BuildSavegame, replayed by ApplySavegame.
#include <cstring>

#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "kernel/world/sectors.h"
#include "objects/creature_slots.h"
#include "objects/effect_objects.h"
#include "objects/pickups.h"
#include "objects/player.h"
#include "objects/statues_mummy.h"
#include "platform/little_endian.h"

namespace {

constexpr int32_t kLoadedGameInfo = 21;
constexpr int32_t kFlipSwitchCount = 10;
constexpr int32_t kAiFieldsSize = 9;

// The low byte of a saved flags word carries the item's status.
constexpr uint16_t kSavedOnActiveList = 0x01;
constexpr uint16_t kSavedStatus = 0x06;
constexpr uint16_t kSavedFalling = 0x08;
constexpr uint16_t kSavedCollidable = 0x10;

constexpr int32_t kOnceBit = 0x100;

void put16(int32_t v) {
  uint8_t b[2];
  StoreU16(b, uint32_t(v));
  PutSaveBytes(b, 2);
}
void put32(int32_t v) {
  uint8_t b[4];
  StoreU32(b, uint32_t(v));
  PutSaveBytes(b, 4);
}
int16_t get16() {
  uint8_t b[2];
  GetSaveBytes(b, 2);
  return LoadI16(b);
}
int32_t get32() {
  uint8_t b[4];
  GetSaveBytes(b, 4);
  return LoadI32(b);
}

void write_item(int16_t n) {
  const Item& item = items[n];
  const ObjectType& type = object_types[item.object];
  if (type.flags & kObjSavePosition) {
    put32(item.pose.x);
    put32(item.pose.y);
    put32(item.pose.z);
    put16(item.pose.pitch);
    put16(item.pose.yaw);
    put16(item.pose.roll);
    put16(item.room);
    put16(item.speed);
    put16(item.fall_speed);
  }
  if (type.flags & kObjSaveAnim) {
    put16(item.current_state);
    put16(item.goal_state);
    put16(item.required_state);
    put16(item.anim);
    put16(item.frame);
  }
  if (type.flags & kObjSaveHitPoints) put16(item.hit_points);
  if (type.flags & kObjSaveFlags) {
    uint16_t word = uint16_t(item.flags & 0xff00);
    if (item.status & kStatusOnActiveList) word |= kSavedOnActiveList;
    word |= uint16_t(GetItemStatus(item) << 1);
    if (item.status & kStatusFalling) word |= kSavedFalling;
    if (item.status & kStatusCollidable) word |= kSavedCollidable;
    put16(word);
    put16(item.timer);
    if (type.flags & kObjIntelligent) {
      // A creature that is not awake has no AI record: zeros stand in.
      CreatureSaveFields ai;
      if (!GetCreatureSaveFields(n, &ai)) ai = CreatureSaveFields{};
      put16(ai.head_turn);
      put16(ai.neck_turn);
      put16(ai.turn_limit);
      put16(ai.creature_flags);
      PutSaveBytes(&ai.attitude, 1);
    }
  }
}

void set_track_once(int32_t track) { music_trigger_flags[track] |= kOnceBit; }

bool holds(int16_t object) { return CountInventoryItem(object) != 0; }

// Weapons that dead enemies dropped and the music their deaths played.
void restore_dead_enemy(int16_t n) {
  Item& item = items[n];
  if (item.hit_points > 0) return;
  switch (item.object) {
    case kObjGunmanB:
      if (item.flags & kItemOneShot) {
        if (CountInventoryItem(kObjArtefact) == 1) {
          SpawnObjectAtItem(n, kObjMagnumsPickup);
          SpawnObjectAtItem(n, kObjArtefactDrop);
          SpawnObjectAtItem(n, kObjKey1);
        }
        set_track_once(55);
      }
      break;
    case kObjGunmanC:
      if (!holds(kObjUzisPickup)) SpawnObjectAtItem(n, kObjUzisPickup);
      break;
    case kObjGunmanD:
      if (!holds(kObjMagnumsPickup)) SpawnObjectAtItem(n, kObjMagnumsPickup);
      set_track_once(52);
      break;
    case kObjGunmanE:
      if (!holds(kObjShotgunPickup)) SpawnObjectAtItem(n, kObjShotgunPickup);
      set_track_once(51);
      break;
    case kObjGunmanA:
      set_track_once(53);
      break;
    default:
      break;
  }
}

void read_item(int16_t n) {
  Item& item = items[n];
  const ObjectType& type = object_types[item.object];
  // A block gives back the floor it raised when the level started (none
  // when it started hidden) and, once restored, raises the floor it holds
  // in its saved state (none while it moves, falls or is hidden): the
  // floors come out as the saved game had them.
  if (const int32_t held = BlockFloorHeld(item)) ShiftSectorFloor(&item, held);

  if (type.flags & kObjSavePosition) {
    const int32_t x = get32(), y = get32(), z = get32();
    // A damaged position outside the world leaves the item where the level put it.
    if (InsideWorld(x, y, z)) {
      item.pose.x = x;
      item.pose.y = y;
      item.pose.z = z;
    }
    item.pose.pitch = get16();
    item.pose.yaw = get16();
    item.pose.roll = get16();
    const int16_t room = get16();
    // A damaged room number leaves the item where the level put it.
    if (room != item.room && room >= 0 && room < room_count) RelinkItemToRoom(n, room);
    item.speed = get16();
    item.fall_speed = get16();
    if (type.shadow_size) {
      int16_t r = item.room;
      const Sector* sector = FindSector(item.pose.x, item.pose.y, item.pose.z, &r);
      if (sector) item.floor = GetHeight(sector, item.pose.x, item.pose.y, item.pose.z);
    }
  }
  if (type.flags & kObjSaveAnim) {
    item.current_state = get16();
    item.goal_state = get16();
    item.required_state = get16();
    item.anim = get16();
    item.frame = get16();
  }
  if (type.flags & kObjSaveHitPoints) item.hit_points = get16();
  if (type.flags & kObjSaveFlags) {
    const uint16_t word = uint16_t(get16());
    item.timer = get16();
    if (type.flags & kObjIntelligent) {
      // The AI record is set up afresh when the creature gets its slot.
      uint8_t skip[kAiFieldsSize];
      GetSaveBytes(skip, kAiFieldsSize);
    }
    item.flags = word;
    if (word & kItemKilled) {
      DestroyItem(n);
      SetItemStatus(&item, kItemDeactivated);
    } else {
      if ((word & kSavedOnActiveList) && !(item.status & kStatusOnActiveList)) {
        ActivateItem(n);
        if (type.flags & kObjIntelligent) UnpauseBaddie(n, 1);
      }
      SetItemStatus(&item, ItemStatus((word & kSavedStatus) >> 1));
      if (word & kSavedFalling) item.status |= kStatusFalling;
      if (!(word & kSavedCollidable)) item.status &= uint16_t(~kStatusCollidable);
    }
    item.flags &= 0xff00;
    const ItemStatus status = GetItemStatus(item);
    if (type.collision == SocketCollision && (status == kItemActive || status == kItemDeactivated))
      item.object = int16_t(item.object + 4);   // the filled form of the hole
    if (type.control == UpdateHatchingStatue && status == kItemDeactivated) {
      item.mesh_bits = 0x1ff;
      item.status &= uint16_t(~kStatusCollidable);
    }
    if (type.collision == CollectibleCollision && status == kItemDeactivated) UnlinkItemFromRoom(n);
  }
  if (const int32_t held = BlockFloorHeld(item)) ShiftSectorFloor(&item, -held);
  restore_dead_enemy(n);
}

}   // namespace

void StoreStartInfoFromInventory(int32_t level) {
  if (level < 0 || level >= kStartInfoCount) return;
  LevelStartInfo& s = save_record.start[level];
  s.flags = uint8_t((s.flags | kStartAvailable) & ~kStartHomeOutfit);
  s.pistol_ammo = 1000;
  if (CountInventoryItem(kObjPistolsPickup)) s.flags |= kStartPistols;
  else s.flags &= uint8_t(~kStartPistols);
  // A gun held gives its shots; a gun not held leaves its ammunition boxes'
  // worth of rounds for when it is found.
  const struct {
    int16_t gun, ammo_box;
    int16_t rounds_per_box;
    uint8_t flag;
    const AmmoCount& shots;
    int16_t& stored;
  } guns[] = {
      {kObjMagnumsPickup, kObjMagnumAmmo, 50, kStartMagnums, player.magnum_ammo, s.magnum_ammo},
      {kObjUzisPickup, kObjUziAmmo, 100, kStartUzis, player.uzi_ammo, s.uzi_ammo},
      {kObjShotgunPickup, kObjShotgunAmmo, 12, kStartShotgun, player.shotgun_ammo, s.shotgun_ammo},
  };
  for (const auto& g : guns) {
    if (CountInventoryItem(g.gun)) {
      g.stored = int16_t(g.shots.shots);
      s.flags |= g.flag;
    } else {
      g.stored = int16_t(g.rounds_per_box * CountInventoryItem(g.ammo_box));
      s.flags &= uint8_t(~g.flag);
    }
  }
  s.small_medipacks = uint8_t(CountInventoryItem(kObjSmallMedipack));
  s.large_medipacks = uint8_t(CountInventoryItem(kObjLargeMedipack));
  s.artefact_count = uint8_t(CountInventoryItem(kObjArtefact));
  s.weapon = uint8_t(player.weapon);
  s.hands = player.hands == kHandsWeaponReady ? uint8_t(kHandsWeaponReady) : uint8_t(0);
}

void BuildSavegame() {
  save_record.level_number = int16_t(active_level);
  StoreStartInfoFromInventory(kLoadedGameInfo);
  for (int32_t i = 0; i < kKeyItemCount; ++i)
    save_record.key_items[i] = uint8_t(CountInventoryItem(kKeyItemObjects[i]));

  std::memset(save_record.buffer, 0, sizeof save_record.buffer);
  RewindSaveBuffer();
  put32(rooms_flipped);
  for (int32_t i = 0; i < kFlipSwitchCount; ++i) {
    const uint8_t high = uint8_t(uint32_t(flip_switches[i]) >> 8);
    PutSaveBytes(&high, 1);
  }
  for (int32_t i = 0; i < fixed_camera_count; ++i) put16(fixed_cameras[i].flags);
  for (int16_t n = 0; n < level_item_count; ++n) write_item(n);

  uint8_t record[kPlayerRecordSavedSize];
  PackPlayerRecord(record);
  PutSaveBytes(record, kPlayerRecordSavedSize);
  put32(scripted_effect);
  put32(scripted_effect_timer);
}

void ApplySavegame() {
  GivePlayerStartKit(kLoadedGameInfo);
  for (int32_t i = 0; i < kKeyItemCount; ++i)
    for (int32_t k = 0; k < save_record.key_items[i]; ++k) GiveInventoryItem(kKeyItemObjects[i]);

  RewindSaveBuffer();
  if (get32() != 0) ToggleFlipRooms();
  for (int32_t i = 0; i < kFlipSwitchCount; ++i) {
    uint8_t high;
    GetSaveBytes(&high, 1);
    flip_switches[i] = int32_t(high) << 8;
  }
  for (int32_t i = 0; i < fixed_camera_count; ++i) fixed_cameras[i].flags = uint16_t(get16());
  for (int16_t n = 0; n < level_item_count; ++n) read_item(n);

  uint8_t record[kPlayerRecordSavedSize];
  GetSaveBytes(record, kPlayerRecordSavedSize);
  LotNode* const flow_nodes = player.flow_lot.nodes;
  UnpackPlayerRecord(record);
  player.flow_lot.nodes = flow_nodes;
  player.flow_lot.target_box = -1;
  player.impact_source = nullptr;
  player.target = nullptr;
  scripted_effect = get32();
  scripted_effect_timer = get32();
}
