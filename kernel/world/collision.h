// Collision of the player with the world and with objects: the probe record
// the player code fills in and reads back, the per-frame pass over nearby
// items and the collision routines that object types install.
#pragma once
#include <cstdint>

#include "render/geometry/maths_types.h"

struct Item;

enum CollisionType : int16_t {
  kCollNone = 0,
  kCollFront = 1,
  kCollLeft = 2,
  kCollRight = 4,
  kCollTop = 8,
  kCollTopFront = 16,
  kCollClamp = 32,
};

// Probe flags.
constexpr uint8_t kProbeSteepIsWall = 0x01;
constexpr uint8_t kProbeSteepIsPit = 0x02;
constexpr uint8_t kProbeDeadlyIsPit = 0x04;
constexpr uint8_t kProbeItemsPush = 0x08;
constexpr uint8_t kProbeItemsHit = 0x10;

// Heights are relative: floors minus the feet (positive below them),
// ceilings minus the top of the mover; -32512 where there is none.
struct CollisionProbe {
  int32_t mid_floor = 0, mid_ceiling = 0, mid_type = 0;
  int32_t front_floor = 0, front_ceiling = 0, front_type = 0;
  int32_t left_floor = 0, left_ceiling = 0, left_type = 0;
  int32_t right_floor = 0, right_ceiling = 0, right_type = 0;
  int32_t radius = 0;
  int32_t max_drop = 0;        // largest floor allowed at a side point
  int32_t max_rise = 0;        // smallest floor allowed (negative: a step up)
  int32_t ceiling_limit = 0;   // largest ceiling allowed in front
  Vector3 shift;               // correction to add to the position
  Vector3 old;                 // last accepted position
  int16_t facing = 0;
  int16_t quadrant = 0;   // 0 +z, 1 +x, 2 -z, 3 -x
  int16_t coll_type = kCollNone;
  const uint16_t* trigger = nullptr;   // trigger entry under the centre
  int8_t tilt_x = 0, tilt_z = 0;
  uint8_t hit_static = 0;
  uint8_t flags = 0;
};

// A box in an item's frame (x0, x1, y0, y1, z0, z1, inclusive) and the
// allowed differences of x, y and z rotation (min, max each) within which
// the player may use the item.
struct InteractLimits {
  int16_t x0, x1, y0, y1, z0, z1;
  int16_t x_rot_min, x_rot_max;
  int16_t y_rot_min, y_rot_max;
  int16_t z_rot_min, z_rot_max;
};

// Rooms whose items the per-frame pass visits: the player's room and those
// beyond its portals. Portals past this many are left out.
constexpr int32_t kCollisionRoomListSize = 12;

// The per-frame collision pass of the player against nearby items.
void CollidePlayerWithItems(Item* player_item, CollisionProbe* probe);
// A pending hit from a projectile or debris: hit direction, sound, reaction frame.
void RegisterPlayerHit(Item* player_item, CollisionProbe* probe);

// Collision routines installed in the object-type table.
void CollideCreature(int16_t item_number, Item* player_item, CollisionProbe* probe);
void CollideSolidObject(int16_t item_number, Item* player_item, CollisionProbe* probe);
void CollideDoor(int16_t item_number, Item* player_item, CollisionProbe* probe);
void CollideTrap(int16_t item_number, Item* player_item, CollisionProbe* probe);

// Pushes the player out of the item's rotated bounds to the nearest side. When
// it cannot stand there and stood inside the bounds before its move, a solid
// thing puts it at the nearest other side on its own side of the thing, and
// a creature leaves it where its own move put it.
void PushPlayerOutOfItem(Item* item, Item* player_item, CollisionProbe* probe, int32_t hit_reaction,
                         int32_t use_radius);
int32_t ItemBoundsTouch(const Item* item, const Item* player_item, int32_t margin);
int32_t IsPlayerInInteractBox(const InteractLimits* limits, const Item* item, const Item* player_item);
// Places the player at `offset` in the item's frame with the item's rotations.
void SnapPlayerToItem(const Vector3* offset, const Item* item, Item* player_item);
// One step toward that pose; 1 when the player stands there.
int32_t WalkPlayerToItem(const Vector3* offset, const Item* item, Item* player_item);
// Moves the pose at most `distance` toward the target and turns each angle at
// most `angle`; 1 when it equals the target.
int32_t StepPoseTowards(Pose* pose, const Pose* target, int32_t distance, int32_t angle);
