// The bolt emitter (lightning at the player, the floor or its own model, the
// flipped rooms showing while a bolt is out), the hammer with its companion
// block, and the trail shot.
#include "objects/bolt_hammer.h"

#include "kernel/world/collision.h"
#include "kernel/world/collision_spheres.h"
#include "kernel/world/effects.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/triggers.h"
#include "objects/bosses.h"
#include "objects/effect_objects.h"
#include "objects/movable_blocks.h"
#include "objects/player.h"
#include "render/frame_present.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "render/item_draw.h"
#include "render/mesh_draw.h"

namespace {

// Object types given to the hammer's block item and used to map the hammer's animations onto the
// block's.
constexpr int16_t kObjectHammer = 44;
constexpr int16_t kObjectHammerBlock = 45;
constexpr int16_t kEffectTrailShot = 171;
constexpr int32_t kSoundBolt = 98;

// Gives null for a negative or out-of-range number and when there is no item table, so callers can
// pass -1 from TakeFreeItem or an unset link.
Item* item_at(int16_t n) { return items && n >= 0 && n < kItemTableSize ? &items[n] : nullptr; }

const int16_t* mesh_at(int32_t index) {
  return mesh_pointers && index >= 0 && index < mesh_pointer_count ? mesh_pointers[index] : nullptr;
}

// Each jitter component moves by about +-32 units (14 fraction bits).
void jitter(Vector3* j) {
  // The roll spans 32768 × 32 = 1048576 steps, so subtracting half of that centres each step on
  // zero. The offsets live in the stored jitter and add up frame after frame, so the bolt's shape
  // wanders until the jitter is cleared.
  j->x += NextVisualRandom() * 32 - 524288;
  j->y += NextVisualRandom() * 32 - 524288;
  j->z += NextVisualRandom() * 32 - 524288;
}

// Draws `count` segments from `from` toward `to` (view space, x 16384),
// storing each new point in `points` when given. x and z offsets add up
// along the bolt; a segment's y offset applies to its own point only; the
// last point is not moved on y so the bolt meets its end.
void draw_bolt(Vector3 from, const Vector3& to, int32_t count, Vector3* jitters, Vector3* points, int32_t width) {
  // Integer steps: the remainder of each axis is dropped, and x and z also carry their accumulated
  // jitter, so only y is sure to end at `to`.
  const int32_t sx = (to.x - from.x) / count, sy = (to.y - from.y) / count, sz = (to.z - from.z) / count;
  int32_t x = from.x, y = from.y, z = from.z;
  Vector3 previous = from;
  for (int32_t i = 0; i < count; ++i) {
    Vector3& j = jitters[i];
    jitter(&j);
    // Zeroes the stored value, so the last point's y offset starts again from nothing each frame.
    if (i == count - 1) j.y = 0;
    x += sx + j.x;
    z += sz + j.z;
    y += sy;
    const Vector3 point{x, y + j.y, z};
    S_DrawBoltSegment(previous.x, previous.y, previous.z, point.x, point.y, point.z, width);
    // Each stored point is the end of segment i, which DrawBoltEmitter uses as a branch's starting
    // point.
    if (points) points[i] = point;
    previous = point;
  }
}

// The matrix translation (view space, x 16384) of a world point under the
// item's angles.
Vector3 view_point_of(const Item& item, const Vector3& world) {
  MatrixPush();
  MatrixTranslateWorld(world.x, world.y, world.z);
  MatrixRotateYXZ(item.pose.yaw, item.pose.pitch, item.pose.roll);
  const Vector3 p{matrix_top->m[kM03], matrix_top->m[kM13], matrix_top->m[kM23]};
  MatrixPop();
  return p;
}

// Null for a null item, so every entry point can test the record alone.
BoltRecord* bolt_of(Item* item) { return item ? item->data.Get<BoltRecord>() : nullptr; }

}   // namespace

// ---- Bolt emitter ---------------------------------------------------------

void InitBoltEmitter(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // One record of the stored size is taken from the game pool; it stays behind the item's data for
  // the item's life.
  auto* bolt = game_malloc_records<BoltRecord>(1, kBoltRecordStoredSize, kMemSpriteTextures);
  // A model of several meshes shows only its first mesh and aims bolts at its other meshes. A
  // single-mesh model strikes the floor beneath it.
  if (object_types[item->object].mesh_count > 1) {
    item->mesh_bits = 1;
    bolt->floor_mode = 0;
  } else {
    bolt->floor_mode = 1;
  }
  bolt->bolt_on = 0;
  // A counter of 1 makes the first triggered control call switch a bolt on at once.
  bolt->switch_counter = 1;
  bolt->hit_player = 0;
  item->data.Set(bolt);
}

void BoltEmitterControl(int16_t item_number) {
  Item* item = item_at(item_number);
  BoltRecord* bolt = bolt_of(item);
  if (!bolt) return;
  // Switching off also undoes the room flip, because the flipped rooms must show only while a bolt
  // is out.
  if (!IsItemTriggered(item)) {
    bolt->switch_counter = 1;
    bolt->bolt_on = 0;
    bolt->hit_player = 0;
    if (rooms_flipped) ToggleFlipRooms();
    DeactivateItem(item_number);
    SetItemStatus(item, kItemInactive);
    return;
  }
  // Returns while the old count is 2 or more. After a count of 20 is set, 19 calls return and the
  // 20th switches, so a bolt lasts 20 frames.
  if (bolt->switch_counter-- >= 2) return;
  if (bolt->bolt_on) {
    bolt->bolt_on = 0;
    // The dark gap is 35 plus 0-44 frames, from 35 to 79.
    bolt->switch_counter = NextLogicRandom() * 45 / 32768 + 35;
    bolt->hit_player = 0;
    if (rooms_flipped) ToggleFlipRooms();
  } else {
    bolt->bolt_on = 1;
    bolt->switch_counter = 20;
    for (Vector3& j : bolt->bolt_jitter) j = {};
    // The reach is 1024 for a floor emitter and 2560 otherwise. The 400 damage is taken once, when
    // the bolt starts, while hit_player keeps BoltEmitterCollision flinching her until the bolt
    // ends.
    if (player_item && IsNearPlayer(&item->pose, bolt->floor_mode ? 1024 : 2560)) {
      bolt->target = {player_item->pose.x, player_item->pose.y, player_item->pose.z};
      player_item->hit_points = int16_t(player_item->hit_points - 400);
      player_item->status |= kStatusHit;
      bolt->hit_player = 1;
    } else if (bolt->floor_mode) {
      int16_t room = item->room;
      const Sector* sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
      // The bolt ends on the floor height straight below the emitter's origin.
      bolt->target = {item->pose.x, GetHeight(sector, item->pose.x, item->pose.y, item->pose.z), item->pose.z};
      bolt->hit_player = 0;
    } else {
      // Meshes 1-5 of the model; a roll of 32767 would pick mesh 6, and a
      // model may have fewer meshes than that: the pick stays inside it.
      int32_t mesh = NextLogicRandom() * 5 / 32767 + 1;
      const int32_t last = object_types[item->object].mesh_count - 1;
      if (mesh > last) mesh = last > 0 ? last : 0;
      Vector3 point{0, 0, 0};
      MeshPointToWorld(item, &point, mesh);
      bolt->target = point;
      bolt->hit_player = 0;
    }
    for (int32_t b = 0; b < kBoltBranches; ++b) {
      // Branches leave from main-bolt point 0-6, or 7 on a roll of 32767; each ends up to 1024
      // past the target on x and z.
      bolt->branch_start[b] = NextLogicRandom() * 7 / 32767;
      const int32_t bx = NextLogicRandom() * 1024 / 32767;
      const int32_t bz = NextLogicRandom() * 1024 / 32767;
      bolt->branch_end[b] = {bolt->target.x + bx, bolt->target.y, bolt->target.z + bz};
      for (Vector3& j : bolt->branch_jitter[b]) j = {};
    }
    // The rooms are flipped only if they are not already, so repeated bolts never toggle them
    // back.
    if (!rooms_flipped) ToggleFlipRooms();
  }
  // Reached only on a switch, so the sound plays when a bolt starts and again when it ends.
  mn_play_effect(kSoundBolt, &item->pose, 0);
}

void BoltEmitterCollision(int16_t item_number, Item*, CollisionProbe*) {
  const BoltRecord* bolt = bolt_of(item_at(item_number));
  // The flinch is given only while the current bolt is the one that struck the player.
  if (!bolt || !bolt->hit_player) return;
  // KEPT: sides 4 and 5 come up too; they give no directional flinch.
  player.hit_direction = int16_t(NextLogicRandom() * 4 / 32767 + 1);
  if (player.hit_frame < kMaxHitFrame) ++player.hit_frame;
}

void DrawBoltEmitter(Item* item) {
  BoltRecord* bolt = bolt_of(item);
  if (!bolt) return;
  const int16_t* frames[2];
  int32_t denominator = 1;
  // Only the first blend frame is used, for culling, lighting and the root offset.
  GetBlendFrames(item, frames, &denominator);
  MatrixPush();
  MatrixTranslateWorld(item->pose.x, item->pose.y, item->pose.z);
  MatrixRotateYXZ(item->pose.yaw, item->pose.pitch, item->pose.roll);
  // An emitter whose bounds are off screen draws no bolt either.
  if (S_GetBoundsVisibility(frames[0]) == 0) {
    MatrixPop();
    return;
  }
  LightItemModel(item, frames[0]);
  MatrixTranslateLocal(frames[0][kFrameRootX], frames[0][kFrameRootY], frames[0][kFrameRootZ]);
  // The bolt starts at the model's root in view space; the end is brought into the same space so
  // draw_bolt can join them.
  const Vector3 start{matrix_top->m[kM03], matrix_top->m[kM13], matrix_top->m[kM23]};
  if (const int16_t* mesh = mesh_at(object_types[item->object].first_mesh)) DrawObjectMesh(mesh);
  MatrixPop();

  if (!bolt->bolt_on) return;
  const Vector3 end = view_point_of(*item, bolt->target);
  draw_bolt(start, end, kBoltSegments, bolt->bolt_jitter, bolt->bolt_points, window_width / 6);
  for (int32_t b = 0; b < kBoltBranches; ++b) {
    int32_t first = bolt->branch_start[b];
    if (first < 0 || first >= kBoltSegments) first = 0;
    const Vector3 branch_end = view_point_of(*item, bolt->branch_end[b]);
    // Branches read the points the main bolt stored during this call, so the main bolt must be
    // drawn first. The clamp keeps at least one segment, so draw_bolt never divides by zero.
    draw_bolt(bolt->bolt_points[first], branch_end, kBoltSegments - first, bolt->branch_jitter[b], nullptr,
              window_width / 16);
  }
}

// ---- Hammer ---------------------------------------------------------------

namespace {

// The hammer's block: the item number + 1 (0 for none) behind its data.
struct HammerBlock {
  // Stored as number + 1 so that the zeroed default means no block; block_of turns 0 into -1,
  // which item_at rejects.
  int16_t block_plus_one = 0;
};

Item* block_of(Item* hammer) {
  const HammerBlock* link = hammer ? hammer->data.Get<HammerBlock>() : nullptr;
  return link ? item_at(int16_t(link->block_plus_one - 1)) : nullptr;
}

// The point 3072 ahead of the hammer along its compass heading.
void strike_point(const Item& hammer, int32_t* x, int32_t* z) {
  *x = hammer.pose.x;
  *z = hammer.pose.z;
  // Only the four exact compass headings move the point; any other yaw leaves it on the hammer
  // itself.
  switch (hammer.pose.yaw) {
    case 0:
      *z += 3072;
      break;
    case 16384:
      *x += 3072;
      break;
    case -32768:
      *z -= 3072;
      break;
    case -16384:
      *x -= 3072;
      break;
    default:
      break;
  }
}

int16_t first_anim_of(int16_t object) { return object_types[object].first_anim; }

}   // namespace

void InitHammer(int16_t item_number) {
  Item* hammer = item_at(item_number);
  if (!hammer) return;
  auto* link = game_malloc_records<HammerBlock>(1, 2, kMemSpriteTextures);
  hammer->data.Set(link);
  // A failed take gives -1, which item_at turns into null.
  const int16_t n = TakeFreeItem();
  Item* block = item_at(n);
  if (!block) return;   // no item free: the hammer swings alone
  block->object = kObjectHammerBlock;
  block->room = hammer->room;
  block->pose = hammer->pose;
  block->shade = hammer->shade;
  PrepareItem(n);
  link->block_plus_one = int16_t(n + 1);
  // The block is a new item beyond those the level loaded, so the count grows to cover it.
  ++level_item_count;
}

void HammerControl(int16_t item_number) {
  Item* hammer = item_at(item_number);
  if (!hammer) return;
  const bool on = IsItemTriggered(hammer) != 0;
  switch (hammer->current_state) {
    // State 0 idles: a trigger asks for the raised state 1, and losing it deactivates the hammer.
    case 0:
      if (on) {
        hammer->goal_state = 1;
      } else {
        DeactivateItem(item_number);
        SetItemStatus(hammer, kItemInactive);
      }
      break;
    case 1:
      // State 1 swings (state 2) while still triggered and returns to rest when not.
      hammer->goal_state = on ? 2 : 0;
      break;
    case 2: {
      // Without valid animation data, first equals the frame, so the offset is 0 and the strike
      // never kills.
      const int16_t first = anim_records && hammer->anim >= 0 && hammer->anim < anim_count
                                ? anim_records[hammer->anim].first_frame
                                : hammer->frame;
      // The kill test starts 31 frames into the swing and only against a living player.
      if (hammer->frame - first > 30 && player_item && player_item->hit_points >= 0) {
        int32_t sx = 0, sz = 0;
        strike_point(*hammer, &sx, &sz);
        const int32_t dx = player_item->pose.x - sx, dz = player_item->pose.z - sz;
        // A square of 1040 around the strike point. With yaw 0 and the hammer at z 1000, the point
        // is z 4072, and a player at z 4500 (dz 428) and dx 0 is caught.
        if (dx > -520 && dx < 520 && dz > -520 && dz < 520) {
          // The player is killed outright, put into the seized state on the hammer's floor level,
          // and no longer falls.
          player_item->hit_points = -1;
          player_item->anim = 139;
          player_item->frame = 3561;
          player_item->current_state = kStateSeized;
          player_item->goal_state = kStateSeized;
          player_item->pose.y = hammer->pose.y;
          player_item->status &= uint16_t(~kStatusFalling);
        }
      }
      break;
    }
    case 3: {
      int16_t room = hammer->room;
      const Sector* sector = FindSector(hammer->pose.x, hammer->pose.y, hammer->pose.z, &room);
      // Only the call matters here: its height is discarded, and RunFloorTriggers then reads
      // last_trigger_entry.
      GetHeight(sector, hammer->pose.x, hammer->pose.y, hammer->pose.z);
      RunFloorTriggers(last_trigger_entry, 1);
      if (player_item && player_item->hit_points >= 0) {
        const int32_t old_x = hammer->pose.x, old_z = hammer->pose.z;
        // The hammer's position is borrowed so that the floor shift lands on the strike point's
        // sector, then restored.
        strike_point(*hammer, &hammer->pose.x, &hammer->pose.z);
        ShiftSectorFloor(hammer, -2048);
        hammer->pose.x = old_x;
        hammer->pose.z = old_z;
      }
      DeactivateItem(item_number);
      // This state leaves the hammer deactivated rather than inactive, unlike the stop from state
      // 0.
      SetItemStatus(hammer, kItemDeactivated);
      break;
    }
    default:
      break;
  }
  // The animation advances before the block is synced, so the block copies this frame's pose.
  AdvanceItemAnimation(hammer);

  // The block moves with the head through its own copy of the animations.
  Item* block = block_of(hammer);
  if (!block || !anim_records) return;
  // Same offset in the block's animation range. If the hammer plays its first animation + 2, the
  // block plays its own first + 2, at the same frame distance from that animation's start.
  const int32_t anim = hammer->anim - first_anim_of(kObjectHammer) + first_anim_of(kObjectHammerBlock);
  if (hammer->anim < 0 || hammer->anim >= anim_count || anim < 0 || anim >= anim_count) return;
  block->anim = int16_t(anim);
  block->frame = int16_t(anim_records[anim].first_frame + (hammer->frame - anim_records[hammer->anim].first_frame));
  // The block takes the hammer's state so HammerBlockCollision can tell when the swing is on.
  block->current_state = hammer->current_state;
}

void HammerHeadCollision(int16_t item_number, Item* player, CollisionProbe* probe) {
  Item* item = item_at(item_number);
  if (!item || !player) return;
  // The player is pushed out only when the bounds touch and the probe asks for item pushing.
  if (ItemBoundsTouch(item, player, probe->radius) && (probe->flags & kProbeItemsPush))
    PushPlayerOutOfItem(item, player, probe, 0, 1);
}

void HammerBlockCollision(int16_t item_number, Item* player, CollisionProbe* probe) {
  Item* item = item_at(item_number);
  // During the swing (state 2) the block does not push the player.
  if (!item || !player || item->current_state == 2) return;
  if (ItemBoundsTouch(item, player, probe->radius) && (probe->flags & kProbeItemsPush))
    PushPlayerOutOfItem(item, player, probe, 0, 1);
}

// ---- Trail shot -----------------------------------------------------------

int16_t SpawnTrailShot(int32_t x, int32_t y, int32_t z, int16_t, int16_t heading, int16_t room) {
  const int16_t n = SpawnEffect(room);
  if (n < 0) return -1;
  Effect& fx = Effects_Array[n];
  // The speed argument is ignored; every trail shot moves at 400.
  fx.pose = Pose{x, y, z, 0, heading, 0};
  fx.room = room;
  fx.object = kEffectTrailShot;
  fx.speed = 400;
  fx.fall_speed = 0;
  fx.counter = 0;
  fx.frame = 0;
  fx.shade = 4096;
  AimMissile(n);
  return n;
}

void TrailShotControl(int16_t fx_number) {
  if (!Effects_Array || fx_number < 0 || fx_number >= kEffectCount) return;
  Effect& fx = Effects_Array[fx_number];
  // The frame counts down from 0 on each call, and the link is released once it falls to the
  // object's mesh count or below.
  --fx.frame;
  if (fx.frame <= object_types[fx.object].mesh_count) {
    ReleaseEffect(fx_number);
    return;
  }
  // Only the call that takes the frame from 0 to -1 goes on, so each link spawns at most one
  // successor.
  if (fx.frame != -1) return;
  // A link made last frame leads the chain one step on.
  const int32_t x = fx.pose.x + (fx.speed * Sine(fx.pose.yaw) >> 14);
  const int32_t z = fx.pose.z + (fx.speed * Cosine(fx.pose.yaw) >> 14);
  const int32_t y = fx.pose.y;
  int16_t room = fx.room;
  const Sector* sector = FindSector(x, y, z, &room);
  // The chain stops where the next point would be on or below the floor, or on or above the
  // ceiling.
  if (y >= GetHeight(sector, x, y, z) || y <= GetCeiling(sector, x, y, z)) return;
  const int16_t n = SpawnEffect(room);
  if (n < 0) return;
  Effect& next = Effects_Array[n];
  next.pose = fx.pose;
  next.pose.x = x;
  next.pose.z = z;
  next.object = kEffectTrailShot;
  next.speed = fx.speed;
  // A new link starts at frame 0, so on its own first call it places the link after it.
  next.frame = 0;
  next.shade = fx.shade;
}
