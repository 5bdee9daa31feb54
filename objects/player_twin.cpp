// The extra-animation body (object 5) and the mirror twin (object 6): a
// figure that copies the player's moves mirrored through a fixed point, shares
// her injuries, and falls to its death when the floor drops away under it.
#include "kernel/world/floor_data.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/sectors.h"
#include "kernel/world/triggers.h"
#include "objects/player.h"
#include "objects/player_routines.h"
#include "render/item_draw.h"

namespace {

// The mirror point. The twin stands at kMirrorX - x and kMirrorZ - z, so a player at x 70000 puts
// the twin at x 3728.
constexpr int32_t kMirrorX = 73728;
constexpr int32_t kMirrorZ = 122880;
// The twin starts to fall when the floor height under it exceeds the one under the player by at
// least this much.
constexpr int32_t kTwinFallDrop = 1024;

// Marks a twin that has started to fall (held in the item's data).
struct TwinFallen {};
// Only its address matters. Non-empty item data marks the twin as fallen and switches
// MirrorTwinControl from mirroring to falling.
TwinFallen twin_fallen;

// Null for a number outside the item table, or when there is no item table.
Item* item_at(int16_t n) { return items && n >= 0 && n < kItemTableSize ? &items[n] : nullptr; }

// Returns kNoFloor for a room index out of range. FindSector can change only the local copy of
// room.
int32_t floor_under(int32_t x, int32_t y, int32_t z, int16_t room) {
  if (room < 0 || room >= room_count) return kNoFloor;
  const Sector* sector = FindSector(x, y, z, &room);
  return GetHeight(sector, x, y, z);
}

}   // namespace

void AnimatedBodyControl(int16_t item_number) {
  if (Item* item = item_at(item_number)) AdvanceItemAnimation(item);
}

void InitMirrorTwin(int16_t item_number) {
  // The twin borrows the player's animation frames, so anim and frame numbers copied from the
  // player give the same poses. Clearing data starts the twin in mirroring mode.
  object_types[kObjMirrorTwin].frame_base = object_types[kObjPlayer].frame_base;
  if (Item* item = item_at(item_number)) item->data.Clear();
}

void MirrorTwinControl(int16_t item_number) {
  Item* twin = item_at(item_number);
  if (!twin || !player_item) return;
  // Damage to the twin is passed on to the player ten times over, and the twin is healed. A twin 5
  // below kPlayerHitPoints takes 50 from the player.
  if (twin->hit_points < kPlayerHitPoints) {
    // A deep wound to the twin may pass what 16 bits hold: she is dead then, not healed.
    const int32_t left = player_item->hit_points - (kPlayerHitPoints - twin->hit_points) * 10;
    player_item->hit_points = int16_t(left < INT16_MIN ? INT16_MIN : left);
    twin->hit_points = kPlayerHitPoints;
  }

  // Until it falls, the twin copies the player's mirrored position, pose and animation every frame
  // and never runs its own animation.
  if (twin->data.empty()) {
    twin->pose.x = kMirrorX - player_item->pose.x;
    twin->pose.y = player_item->pose.y;
    twin->pose.z = kMirrorZ - player_item->pose.z;
    const int32_t twin_floor = floor_under(twin->pose.x, twin->pose.y, twin->pose.z, twin->room);
    twin->floor = twin_floor;
    twin->frame = player_item->frame;
    twin->anim = player_item->anim;
    twin->pose.pitch = player_item->pose.pitch;
    twin->pose.roll = player_item->pose.roll;
    // Adding 0x8000 turns the yaw half a circle.
    twin->pose.yaw = int16_t(player_item->pose.yaw + 0x8000);
    // The twin is linked to the player's room, not to the room found from its own position.
    if (twin->room != player_item->room) RelinkItemToRoom(item_number, player_item->room);
    const int32_t player_floor =
        floor_under(player_item->pose.x, player_item->pose.y, player_item->pose.z, player_item->room);
    // The twin only falls while the player herself is not falling.
    if (twin_floor - player_floor >= kTwinFallDrop && !(player_item->status & kStatusFalling)) {
      twin->current_state = twin->goal_state = kStateFall;
      SetPlayerAnim(twin, kAnimFall);
      twin->speed = twin->fall_speed = 0;
      twin->status |= kStatusFalling;
      twin->pose.y += 50;
      twin->data.Set(&twin_fallen);
    }
    return;
  }

  // Once fallen, the twin runs its own animation and follows the floor under it.
  AdvanceItemAnimation(twin);
  int16_t room = twin->room;
  if (room < 0 || room >= room_count) return;
  const Sector* sector = FindSector(twin->pose.x, twin->pose.y, twin->pose.z, &room);
  const int32_t h = GetHeight(sector, twin->pose.x, twin->pose.y, twin->pose.z);
  twin->floor = h;
  // The floor triggers run on every frame of the fall.
  RunFloorTriggers(last_trigger_entry, 1);
  // On reaching the floor, the twin is snapped to it, triggers run again at that spot, the fall
  // stops and the twin is sent to the death state.
  if (twin->pose.y >= h) {
    twin->pose.y = h;
    twin->floor = h;
    sector = FindSector(twin->pose.x, twin->pose.y, twin->pose.z, &room);
    GetHeight(sector, twin->pose.x, twin->pose.y, twin->pose.z);
    RunFloorTriggers(last_trigger_entry, 1);
    twin->fall_speed = 0;
    twin->goal_state = twin->required_state = kStateDeath;
    twin->status &= uint16_t(~kStatusFalling);
  }
}

// DrawPlayerModel draws from player.body_meshes, so these are swapped to the twin object's meshes
// for the call and then restored. Slots the twin has no mesh for keep the player's mesh.
void DrawMirrorTwin(Item* item) {
  int16_t* saved[kPlayerBodyMeshCount];
  const ObjectType& t = object_types[kObjMirrorTwin];
  for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k) {
    saved[k] = player.body_meshes[k];
    const int32_t index = t.first_mesh + k;
    if (mesh_pointers && k < t.mesh_count && index >= 0 && index < mesh_pointer_count)
      player.body_meshes[k] = mesh_pointers[index];
  }
  DrawPlayerModel(item);
  for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k) player.body_meshes[k] = saved[k];
}
