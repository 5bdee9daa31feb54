// Blocks the player pushes and pulls along the sector grid, and the tall
// block a trigger slides. A resting block is solid because the floor of its
// sector is raised by its height; the floor is given back while it moves.
#include "objects/movable_blocks.h"

#include "kernel/world/collision.h"
#include "kernel/world/collision_probe.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/triggers.h"
#include "objects/doors.h"
#include "objects/effect_objects.h"
#include "objects/pickups.h"
#include "objects/player.h"
#include "platform/input.h"

namespace {

constexpr int32_t kBlockHeight = 1024;
constexpr int32_t kTallBlockHeight = 2048;
constexpr int32_t kLandingSound = 70;
constexpr int32_t kPlayerHeadroom = 762;
constexpr InteractLimits kGripLimits{-300, 300, 0, 0, -692, -512, -1820, 1820, -5460, 5460, -1820, 1820};

struct Step {
  int32_t dx, dz;
};
constexpr Step kAlong[4] = {{0, 1024}, {1024, 0}, {0, -1024}, {-1024, 0}};

int32_t snap(int32_t v) { return v & ~1023; }

bool static_mesh_at(const Item* block, int32_t x, int32_t z, int32_t radius, int32_t height, int32_t quadrant) {
  CollisionProbe probe;
  probe.radius = radius;
  probe.quadrant = int16_t(quadrant);
  probe.old = {x, block->pose.y, z};
  return HitStaticMeshes(&probe, x, block->pose.y, z, block->room, height) != 0;
}

// Floor at the block's base and `headroom` of ceiling above it at (x, z).
bool square_free(const Item* block, int32_t x, int32_t z, int32_t headroom) {
  const int32_t y = block->pose.y;
  int16_t room = block->room;
  const Sector* s = FindSector(x, y, z, &room);
  if (s->floor * 256 != y) return false;
  room = block->room;
  s = FindSector(x, y - headroom, z, &room);
  return s->ceiling * 256 <= y - headroom;
}

// The floor under the block, as it stands on it.
int32_t floor_under(const Item* item) {
  int16_t room = item->room;
  const Sector* sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
  return GetHeight(sector, item->pose.x, item->pose.y, item->pose.z);
}

}   // namespace

int32_t IsBlockSettled(const Item* block, int32_t height) {
  int16_t room = block->room;
  const Sector* s = FindSector(block->pose.x, block->pose.y, block->pose.z, &room);
  return s->floor == -127 || s->floor * 256 == block->pose.y - height;
}

int32_t CanPushBlock(const Item* block, int32_t height, int32_t quadrant) {
  if (!IsBlockSettled(block, height)) return 0;
  const Step& a = kAlong[quadrant & 3];
  const int32_t x = block->pose.x + a.dx, z = block->pose.z + a.dz;
  if (static_mesh_at(block, x, z, 500, 1000, quadrant)) return 0;
  return square_free(block, x, z, height);
}

int32_t CanPullBlock(const Item* block, int32_t height, int32_t quadrant) {
  if (!IsBlockSettled(block, height)) return 0;
  const Step& a = kAlong[quadrant & 3];
  const int32_t x = block->pose.x - a.dx, z = block->pose.z - a.dz;
  if (static_mesh_at(block, x, z, 500, 1000, quadrant)) return 0;
  if (!square_free(block, x, z, height)) return 0;
  // The square she steps back into, with room for her to stand.
  if (!square_free(block, x - a.dx, z - a.dz, kPlayerHeadroom)) return 0;
  if (player_item == nullptr) return 0;
  return !static_mesh_at(player_item, player_item->pose.x - a.dx, player_item->pose.z - a.dz, 100, kPlayerHeadroom,
                         (quadrant + 2) & 3);
}

// A hidden block raises no floor until it is shown.
void InitPushBlock(int16_t item_number) {
  Item* item = &items[item_number];
  if (const int32_t held = BlockFloorHeld(*item)) ShiftSectorFloor(item, -held);
}

void PushBlockCollision(int16_t item_number, Item* p, CollisionProbe*) {
  Item* block = &items[item_number];
  if (!(input_bits & kInputAction) || GetItemStatus(*block) == kItemActive || (p->status & kStatusFalling) ||
      p->pose.y != block->pose.y)
    return;
  const int32_t q = (uint16_t(p->pose.yaw + 8192) >> 14) & 3;

  if (p->current_state == kStateStand) {
    if ((input_bits & (kInputForward | kInputBack)) || player.hands != kHandsFree) return;
    block->pose.yaw = int16_t(q * 16384);
    if (!IsPlayerInInteractBox(&kGripLimits, block, p)) return;
    switch (q) {   // against the block's face, on the sector boundary
      case 0:
        p->pose.z = snap(p->pose.z) + 924;
        break;
      case 1:
        p->pose.x = snap(p->pose.x) + 924;
        break;
      case 2:
        p->pose.z = snap(p->pose.z) + 100;
        break;
      default:
        p->pose.x = snap(p->pose.x) + 100;
        break;
    }
    p->pose.yaw = block->pose.yaw;
    p->goal_state = kStateGripBlock;
    AdvancePlayerAnimation(p);
    if (p->current_state == kStateGripBlock) player.hands = kHandsBusy;
    return;
  }

  if (p->current_state != kStateGripBlock || p->frame != kGripReadyFrame ||
      !IsPlayerInInteractBox(&kGripLimits, block, p))
    return;
  if (input_bits & kInputForward) {
    if (!CanPushBlock(block, kBlockHeight, q)) return;
    block->goal_state = 2;
    p->goal_state = kStatePushBlock;
  } else if (input_bits & kInputBack) {
    if (!CanPullBlock(block, kBlockHeight, q)) return;
    block->goal_state = 3;
    p->goal_state = kStatePullBlock;
  } else {
    return;
  }
  if (!(block->status & kStatusOnActiveList)) ActivateItem(item_number);
  ShiftSectorFloor(block, kBlockHeight);
  SetItemStatus(block, kItemActive);
  AdvanceItemAnimation(block);
  AdvancePlayerAnimation(p);
}

void PushBlockControl(int16_t item_number) {
  Item* item = &items[item_number];
  if (item->flags & kItemOneShot) {
    // Only a floor raised under it is given back: a hidden block that the
    // once-only trigger took before it ever showed raised none.
    if (floor_under(item) < item->pose.y) ShiftSectorFloor(item, kBlockHeight);
    DestroyItem(item_number);
    return;
  }
  // A hidden block that a trigger has just shown, standing on a floor it
  // never raised: it raises it now, as any block at rest holds its floor.
  if (BlockFloorHeld(*item) && floor_under(item) == item->pose.y) ShiftSectorFloor(item, -kBlockHeight);
  AdvanceItemAnimation(item);

  int16_t room = item->room;
  const Sector* sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
  const int32_t floor = GetHeight(sector, item->pose.x, item->pose.y, item->pose.z);
  if (floor > item->pose.y) {
    item->status |= kStatusFalling;
  } else if (item->status & kStatusFalling) {
    item->pose.y = floor;
    item->status &= uint16_t(~kStatusFalling);
    item->fall_speed = 0;
    SetItemStatus(item, kItemDeactivated);
    ShakeCameraByDistance(item);
    mn_play_effect(kLandingSound, &item->pose, 0);
  }
  if (room != item->room) RelinkItemToRoom(item_number, room);

  if (GetItemStatus(*item) == kItemDeactivated && (item->status & kStatusFalling)) {
    // Its move ended over a drop: it falls straight down until it lands
    // rather than coming to rest in the air.
    SetItemStatus(item, kItemActive);
    item->speed = 0;
  }
  if (GetItemStatus(*item) == kItemDeactivated) {
    SetItemStatus(item, kItemInactive);
    DeactivateItem(item_number);
    ShiftSectorFloor(item, -kBlockHeight);
    room = item->room;
    sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
    GetHeight(sector, item->pose.x, item->pose.y, item->pose.z);
    RunFloorTriggers(last_trigger_entry, 1);   // heavy triggers react to blocks
  }
}

void InitTallBlock(int16_t item_number) {
  Item* item = &items[item_number];
  if (const int32_t held = BlockFloorHeld(*item)) ShiftSectorFloor(item, -held);
}

void TallBlockControl(int16_t item_number) {
  Item* item = &items[item_number];
  const int32_t on = IsItemTriggered(item);
  if ((on && item->current_state == 0) || (!on && item->current_state == 1)) {
    // Turned about in the middle of a slide it holds no floor to give back:
    // it finishes the slide, raises the floor where it stops and turns then.
    const int32_t held = BlockFloorHeld(*item);
    item->goal_state = int16_t(on ? 1 : 0);
    if (held) ShiftSectorFloor(item, held);
  }
  AdvanceItemAnimation(item);
  RelinkItemToItsRoom(item_number);
  if (GetItemStatus(*item) == kItemDeactivated) {
    SetItemStatus(item, kItemActive);
    ShiftSectorFloor(item, -kTallBlockHeight);
    item->pose.x = snap(item->pose.x) + 512;
    item->pose.z = snap(item->pose.z) + 512;
  }
}
