// Body-part bursts, the statues that hatch a creature, and the mummy.
#include "objects/statues_mummy.h"

#include <algorithm>

#include "kernel/world/effects.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/system.h"
#include "objects/creature_ai.h"
#include "objects/creature_slots.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"

namespace {

// The giant boss's parts get twice the launch and lift speed of other models' parts, because the
// shift below is 7 for it and 8 otherwise.
constexpr int16_t kObjectGiantBoss = 34;
constexpr int16_t kObjectCentaur = 23;
constexpr int16_t kObjectBodyPart = 168;
constexpr int16_t kObjectSmoke = 151;
constexpr int16_t kObjectWakingStatue = 181;
constexpr int32_t kSoundBurst = 104;

// Bone-link flags: pop, push, and the extra turns read from the item's data.
constexpr int32_t kBonePop = 0x01;
constexpr int32_t kBonePush = 0x02;
constexpr int32_t kBoneRotateX = 0x04;
constexpr int32_t kBoneRotateY = 0x08;
constexpr int32_t kBoneRotateZ = 0x10;
// Mesh visibility is a 32-bit mask, so only a model's first 32 meshes are walked and any further
// mesh never bursts.
constexpr int32_t kMaxMeshes = 32;

// A statue's creature (behind its data); -1 when it got none.
struct StatueCreature {
  // Stays -1 when TakeFreeItem gave no usable slot. Both update functions then burst the statue
  // without waking anything.
  int16_t item = -1;
};

// Null for negative numbers such as -1, for numbers past the table, or before the table exists.
// Every caller stops on null.
Item* item_at(int16_t n) { return items && n >= 0 && n < kItemTableSize ? &items[n] : nullptr; }

// Each bone link is four words: flags, then the x, y and z offset from its parent. Returns link b
// counted from word `first`, or null when any of its four words would fall outside the table.
const int32_t* bone_at(int64_t first, int32_t b) {
  const int64_t start = first + int64_t(b) * 4;
  if (!bone_words || start < 0 || start + 4 > bone_word_count) return nullptr;
  return bone_words + start;
}

// Turns a landed or spent part with damage into smoke with its sound.
void part_to_smoke(Effect& fx) {
  // Zeroing the counter also zeroes the damage the part carried. Speed 0 leaves the smoke where
  // the part stopped.
  fx.speed = 0;
  fx.frame = 0;
  fx.counter = 0;
  fx.object = kObjectSmoke;
  mn_play_effect(kSoundBurst, &fx.pose, 0);
}

StatueCreature* statue_creature(Item* statue) { return statue ? statue->data.Get<StatueCreature>() : nullptr; }

// The creature waits where the statue stands, unseen until it wakes.
void place_in_statue(Item* creature, const Item& statue, int16_t object) {
  creature->object = object;
  creature->room = statue.room;
  creature->pose.x = statue.pose.x;
  creature->pose.y = statue.pose.y;
  creature->pose.z = statue.pose.z;
  creature->flags = kItemOneShot;
  creature->shade = -1;
}

StatueCreature* new_statue_block(Item* statue) {
  // One two-byte record per statue; the caller fills it in.
  auto* block = game_malloc_records<StatueCreature>(1, 2, kMemSpriteTextures);
  statue->data.Set(block);
  return block;
}

}   // namespace

int32_t ExplodeIntoPieces(int16_t item_number, uint32_t mask, int16_t damage) {
  Item* item = item_at(item_number);
  // An unknown item reports 1, as if nothing were left to burst.
  if (!item || item->object < 0 || item->object >= kObjectTypeCount) return 1;
  const ObjectType& type = object_types[item->object];
  // A model without meshes (or a sprite) has nothing to burst into.
  const int32_t count = type.mesh_count > kMaxMeshes ? kMaxMeshes : type.mesh_count;
  if (count <= 0 || !frame_words) return 1;
  const int16_t* frame = GetNearestFrame(item);

  // The stack position and overflow count on entry let the loop after the walk pop everything
  // pushed here, whatever the level's bone flags did.
  const FixedMatrix* base = matrix_top;
  const int32_t base_overflow = matrix_overflow;
  MatrixPushIdentity();
  // The translation is zeroed, so the stack holds offsets from the item's position. The world
  // position is added when a part is placed.
  matrix_top->m[kM03] = matrix_top->m[kM13] = matrix_top->m[kM23] = 0;
  MatrixRotateYXZ(item->pose.yaw, item->pose.pitch, item->pose.roll);
  MatrixTranslateLocal(frame[kFrameRootX], frame[kFrameRootY], frame[kFrameRootZ]);
  MatrixRotatePacked(KeyFrameRotation(frame, 0));
  // The item's own entry: pops requested by bone flags stop here.
  const FixedMatrix* own = matrix_top;
  const int32_t own_overflow = matrix_overflow;

  // Each Rotate flag set on a link uses up the next angle from the item's data, in the order Y, X,
  // Z.
  BoneAngleReader angles(item->data);
  for (int32_t i = 0; i < count; ++i) {
    // Mesh 0 sits on the root matrix. Mesh i applies link i-1 on top of the matrix left by the
    // meshes before it.
    if (i > 0) {
      const int32_t* bone = bone_at(type.bone_index, i - 1);
      // A link outside the table acts as no flags and no offset.
      const int32_t flags = bone ? bone[0] : 0;
      // Level data may pop more than it pushed: never below the item's own entry.
      if ((flags & kBonePop) && (matrix_top != own || matrix_overflow != own_overflow)) MatrixPop();
      if (flags & kBonePush) MatrixPush();
      if (bone) MatrixTranslateLocal(bone[1], bone[2], bone[3]);
      MatrixRotatePacked(KeyFrameRotation(frame, i));
      if (flags & kBoneRotateY) MatrixRotateY(angles.Next());
      if (flags & kBoneRotateX) MatrixRotateX(angles.Next());
      if (flags & kBoneRotateZ) MatrixRotateZ(angles.Next());
    }
    const uint32_t bit = 1u << i;
    // A skipped mesh still had its link applied above, so the meshes after it are placed
    // correctly.
    if (!(mask & bit) || !(item->mesh_bits & bit)) continue;
    const int16_t n = SpawnEffect(item->room);
    if (n >= 0) {
      Effect& fx = Effects_Array[n];
      // The matrix holds fixed point; dividing by kFixedOne gives world units.
      fx.pose.x = item->pose.x + matrix_top->m[kM03] / kFixedOne;
      fx.pose.y = item->pose.y + matrix_top->m[kM13] / kFixedOne;
      fx.pose.z = item->pose.z + matrix_top->m[kM23] / kFixedOne;
      fx.pose.yaw = int16_t((NextLogicRandom() - 16384) * 2);
      const int32_t shift = item->object == kObjectGiantBoss ? 7 : 8;
      fx.speed = int16_t(NextLogicRandom() >> shift);
      // Negating before the shift makes the part start by moving up.
      fx.fall_speed = int16_t(-NextLogicRandom() >> shift);
      // The counter carries the damage. UpdateFlyingPiece uses it as the hit on the player, as the
      // reach of that hit, and to choose between smoke and release.
      fx.counter = damage;
      fx.object = kObjectBodyPart;
      // An absolute mesh number, so the part draws as the mesh it came from.
      fx.frame = int16_t(type.first_mesh + i);
    }
    // The mesh is hidden even when no effect slot was free, so it disappears either way.
    item->mesh_bits &= ~bit;
  }
  while (matrix_top != base || matrix_overflow != base_overflow) MatrixPop();

  // Mask of the walked meshes. The 32 case is handled apart because shifting by 32 is undefined.
  // Example: 5 meshes give 0x1f, and the result is 1 once bits 0-4 are all cleared.
  const uint32_t all = count >= 32 ? 0xffffffffu : (1u << count) - 1;
  return (item->mesh_bits & all) == 0 ? 1 : 0;
}

void UpdateFlyingPiece(int16_t fx_number) {
  if (!Effects_Array || fx_number < 0 || fx_number >= kEffectCount) return;
  Effect& fx = Effects_Array[fx_number];
  // It tumbles every frame: pitch and roll advance by fixed steps.
  fx.pose.pitch = int16_t(fx.pose.pitch + 910);
  fx.pose.roll = int16_t(fx.pose.roll + 1820);
  // Speed times sine or cosine, shifted down by 14, splits the speed along the heading.
  fx.pose.z += fx.speed * Cosine(fx.pose.yaw) >> 14;
  fx.pose.x += fx.speed * Sine(fx.pose.yaw) >> 14;
  // Gravity adds 6 per frame, so a negative start value rises first.
  fx.fall_speed = int16_t(fx.fall_speed + 6);
  fx.pose.y += fx.fall_speed;

  int16_t room = fx.room;
  const Sector* sector = FindSector(fx.pose.x, fx.pose.y, fx.pose.z, &room);
  const int32_t ceiling = GetCeiling(sector, fx.pose.x, fx.pose.y, fx.pose.z);
  // A part above the ceiling is put back on it and its vertical speed is reversed.
  if (ceiling > fx.pose.y) {
    fx.pose.y = ceiling;
    fx.fall_speed = int16_t(-fx.fall_speed);
  }
  // On reaching the floor, a damaging part turns to smoke and a harmless one is freed. In both
  // cases it returns before any room relink.
  if (GetHeight(sector, fx.pose.x, fx.pose.y, fx.pose.z) <= fx.pose.y) {
    if (fx.counter) {
      part_to_smoke(fx);
    } else {
      ReleaseEffect(fx_number);
    }
    return;
  }
  // The reach is twice the damage, e.g. 40 for a 20-damage part. A harmless part that still counts
  // as near is released without smoke.
  if (player_item && IsNearPlayer(&fx.pose, fx.counter * 2)) {
    player_item->hit_points = int16_t(player_item->hit_points - fx.counter);
    player_item->status |= kStatusHit;
    if (!fx.counter) {
      ReleaseEffect(fx_number);
      return;
    }
    part_to_smoke(fx);
    // The player's impact points at the smoke for 5 frames.
    player.impact_source = &fx.pose;
    player.impact_frames = 5;
  }
  // Reached only by a part still flying or one just turned to smoke.
  if (room != fx.room) RelinkEffectToRoom(fx_number, room);
}

void PrepareHatchingStatue(int16_t item_number) {
  Item* statue = item_at(item_number);
  if (!statue) return;
  StatueCreature* block = new_statue_block(statue);
  // With no free item the block keeps -1, and the statue later bursts empty.
  const int16_t n = TakeFreeItem();
  if (Item* creature = item_at(n)) {
    int16_t object = kObjWingedBrute;
    // The code bits shifted down by 9 pick the creature. Only the single values 1, 2, 4 and 8
    // choose another one, so 0 or a combination such as 3 keeps the winged brute.
    switch ((statue->flags & kItemCodeBits) >> 9) {
      case 1:
        object = kObjWinglessBrute;
        break;
      case 2:
        object = kObjCentaur;
        break;
      case 4:
        object = kObjGiantBoss;
        break;
      case 8:
        object = kObjGroundBrute;
        break;
      default:
        break;
    }
    place_in_statue(creature, *statue, object);
    creature->pose.yaw = statue->pose.yaw;
    PrepareItem(n);
    block->item = n;
    ++level_item_count;
  }
  // Clears the code bits just read and also the one-shot bit, which UpdateHatchingStatue takes as
  // an order to burst at once.
  statue->flags = 0;
  statue->mesh_bits = 0xff0001ffu;   // meshes 0-8 and 24-31: the shell
}

void UpdateHatchingStatue(int16_t item_number) {
  Item* statue = item_at(item_number);
  if (!statue) return;
  // Goal state 1 marks a statue that has already burst, so the burst runs once. The animation
  // still advances every frame.
  if (statue->goal_state != 1) {
    // The one-shot bit, or the waking statue's object, bursts it without waiting for the player.
    bool burst = (statue->flags & kItemOneShot) || statue->object == kObjectWakingStatue;
    if (!burst && player_item) {
      const int32_t dx = player_item->pose.x - statue->pose.x;
      const int32_t dy = player_item->pose.y - statue->pose.y;
      const int32_t dz = player_item->pose.z - statue->pose.z;
      // Otherwise the player must be inside an open box reaching 4096 on each axis around it.
      burst = dx > -4096 && dx < 4096 && dy > -4096 && dy < 4096 && dz > -4096 && dz < 4096;
    }
    if (burst) {
      statue->goal_state = 1;
      statue->status &= uint16_t(~kStatusCollidable);
      // Meshes 0-23 are shown, then 9-23 burst without damage. Only meshes 0-8 stay, and the shell
      // bits 24-31 set at preparation are gone.
      statue->mesh_bits = 0x00ffffffu;
      ExplodeIntoPieces(item_number, 0x00fffe00u, 0);
      const StatueCreature* block = statue_creature(statue);
      if (Item* creature = item_at(block ? block->item : int16_t(-1))) {
        const int16_t n = block->item;
        creature->touch_bits = 0;
        ActivateItem(n);
        // An unpaused creature becomes active; when UnpauseBaddie returns 0 the creature stays
        // invisible.
        SetItemStatus(creature, UnpauseBaddie(n, 0) ? kItemActive : kItemInvisible);
      }
    }
  }
  AdvanceItemAnimation(statue);
}

void PrepareCentaurStatue(int16_t item_number) {
  Item* statue = item_at(item_number);
  if (!statue) return;
  StatueCreature* block = new_statue_block(statue);
  const int16_t n = TakeFreeItem();
  Item* centaur = item_at(n);
  // Unlike the hatching statue, a missing free item ends the program.
  if (!centaur) S_ExitWithMessage("FATAL: Cannot create CENTAUR in STATUE");
  place_in_statue(centaur, *statue, kObjectCentaur);
  PrepareItem(n);
  // It waits in the pose of its rearing animation; a model without that
  // animation keeps its first one.
  const int32_t anim = object_types[kObjectCentaur].first_anim + 7;
  if (object_types[kObjectCentaur].first_anim >= 0 && anim_records && anim < anim_count) {
    centaur->anim = int16_t(anim);
    centaur->frame = int16_t(anim_records[anim].first_frame + 36);
    // Current and goal state both take the animation's state, so it holds that pose.
    centaur->current_state = centaur->goal_state = anim_records[anim].state;
  }
  centaur->pose.yaw = statue->pose.yaw;
  block->item = n;
  ++level_item_count;
}

void UpdateCentaurStatue(int16_t item_number) {
  Item* statue = item_at(item_number);
  if (!statue || !player_item) return;
  // 64-bit differences keep the squared distance from overflowing.
  const int64_t dx = int64_t(player_item->pose.x) - statue->pose.x;
  const int64_t dy = int64_t(player_item->pose.y) - statue->pose.y;
  const int64_t dz = int64_t(player_item->pose.z) - statue->pose.z;
  // It wakes only with the player within 1024 vertically and inside a horizontal radius of 3584
  // (3584 squared is 12845056).
  if (dy <= -1024 || dy >= 1024 || dx * dx + dz * dz >= 12845056) return;
  // Every mesh bursts harmlessly before the statue is removed and deactivated.
  ExplodeIntoPieces(item_number, 0xffffffffu, 0);
  DestroyItem(item_number);
  SetItemStatus(statue, kItemDeactivated);
  const StatueCreature* block = statue_creature(statue);
  Item* centaur = item_at(block ? block->item : int16_t(-1));
  if (!centaur) return;
  const int16_t n = block->item;
  centaur->touch_bits = 0;
  ActivateItem(n);
  // The centaur is set active whatever UnpauseBaddie returns.
  UnpauseBaddie(n, 1);
  SetItemStatus(centaur, kItemActive);
  mn_play_effect(kSoundBurst, &centaur->pose, 0);
}

// ---- Mummy ----

void PrepareMummy(int16_t item_number) {
  Item* mummy = item_at(item_number);
  if (!mummy) return;
  mummy->touch_bits = 0;
  mummy->mesh_bits = ~0x7800u;   // meshes 11-14 stay hidden
  // One head-turn value, starting at 0.
  int16_t* head = game_malloc_records<int16_t>(1, 2, kMemMummyHeadTurn);
  *head = 0;
  mummy->data.Set(head, head, 1);
}

void UpdateMummy(int16_t item_number) {
  enum : int16_t { kStand = 1, kFall = 2 };
  Item* mummy = item_at(item_number);
  if (!mummy) return;
  // Outside the standing state the head turn passed on is 0.
  int16_t head = 0;
  if (mummy->current_state == kStand) {
    // It watches the player as far as its neck lets it.
    if (player_item) {
      const int32_t heading = ArcTangent2(player_item->pose.z - mummy->pose.z, player_item->pose.x - mummy->pose.x);
      // Truncating to int16 wraps the difference into the signed heading range before the clamp.
      const int16_t bearing = int16_t(heading - mummy->pose.yaw);
      // The turn is limited to 16384 either side of its heading.
      head = int16_t(std::clamp<int32_t>(bearing, -16384, 16384));
    }
    // Once killed or touched, it is told to fall.
    if (mummy->hit_points <= 0 || mummy->touch_bits) mummy->goal_state = kFall;
  }
  TurnCreatureHead(mummy, head);
  AdvanceItemAnimation(mummy);
  // Once its animation leaves it deactivated, the mummy stops being updated and its hit points
  // become kNoHitPoints.
  if (GetItemStatus(*mummy) == kItemDeactivated) {
    DeactivateItem(item_number);
    mummy->hit_points = kNoHitPoints;
  }
}
