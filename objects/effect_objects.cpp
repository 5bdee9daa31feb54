// Short-lived effects (blood, sparks, smoke, dust, bubbles, splash drops),
// the routines that spawn them for the rest of the game, and the scripted
// effects that animation commands and flip triggers run.
#include "objects/effect_objects.h"

#include <cstdlib>
#include <vector>

#include "kernel/world/camera.h"
#include "kernel/world/collision_spheres.h"
#include "kernel/world/effects.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "objects/player.h"
#include "render/geometry/maths.h"
#include "render/geometry/view_window.h"

namespace {

// Runs the per-frame controls of short-lived effects and spawns them at points, mesh spheres or
// water surfaces for other code. It also plays the level's sound sources and steps the one
// scripted effect that scripted_effect selects. Sprite effects count their frame down from 0 and
// are released once it reaches minus their object's sprite count. UpdateLevelAmbience plays each
// source whose flags match the flip state and then calls RunScriptedEffect, which calls the table
// EffectObjectsToProgramStart fills, passing no item. Sequenced routines advance
// scripted_effect_timer and set scripted_effect to -1 when they finish.
constexpr int16_t kSmokePuff = 151;
constexpr int16_t kSplashDrop = 153;
constexpr int16_t kBubble = 155;
constexpr int16_t kBlood = 158;
constexpr int16_t kSpark = 164;
constexpr int16_t kDust = 165;

constexpr int32_t kRicochetSound = 10;
constexpr int32_t kSplashSound = 33;
constexpr int32_t kBubbleSound = 37;
constexpr int32_t kHeadMesh = 14;
constexpr int32_t kSplashDrops = 10;
constexpr int32_t kDripReach = 10240;
constexpr int32_t kShakeReach = 16384;
constexpr int32_t kStanceFieldOfView = 14560;
// Rising sequences play while the timer is 0..120, which is 121 frames, and end on the call where
// it is 121.
constexpr int32_t kSequenceLength = 120;

// Where the scripted effects' positioned sounds come from. The sound manager
// may keep the address of a sound's position for the rest of the frame, so
// these live as long as the program.
Pose scripted_sound_point;
// The level's sound sources as positions, one per source, so that a looped
// source keeps its slot from frame to frame. Resized only for a new level.
std::vector<Pose> source_points;

// Sprites in the effect's sequence (at least 1).
int32_t sprite_count(int16_t object) {
  // An out-of-range object counts as one sprite.
  if (object < 0 || object >= kObjectTypeCount) return 1;
  // A sprite count is read as a negative mesh_count, so -4 gives 4. Zero or a positive value gives
  // 1.
  const int32_t n = -int32_t(object_types[object].mesh_count);
  return n > 0 ? n : 1;
}

// Steps the effect's sprite frame; true when the sequence ran out and the
// effect was released.
bool step_frame(int16_t effect_number) {
  Effect& e = Effects_Array[effect_number];
  --e.frame;
  // With 4 sprites, frames 0, -1, -2 and -3 show, and reaching -4 releases the effect.
  if (e.frame <= -sprite_count(e.object)) {
    ReleaseEffect(effect_number);
    return true;
  }
  return false;
}

void move_along_yaw(Effect* e) {
  // The shift by 14 scales the sine and cosine products back to world units.
  e->pose.x += (e->speed * Sine(e->pose.yaw)) >> 14;
  e->pose.z += (e->speed * Cosine(e->pose.yaw)) >> 14;
}

void end_scripted_effect() { scripted_effect = -1; }

void play_at(int32_t effect, int32_t x, int32_t y, int32_t z) {
  // Every call overwrites the one shared point before the sound is played from it.
  scripted_sound_point = Pose{};
  scripted_sound_point.x = x;
  scripted_sound_point.y = y;
  scripted_sound_point.z = z;
  mn_play_effect(effect, &scripted_sound_point, 0);
}

void play(int32_t effect) { mn_play_effect(effect, nullptr, 0); }

void rising_sequence(int32_t first_sound, int32_t sound) {
  // A first_sound of -1 plays nothing at the start.
  if (scripted_effect_timer == 0 && first_sound >= 0) play(first_sound);
  if (scripted_effect_timer <= kSequenceLength) {
    // The sound's y moves 100 per frame from the camera target, for example by 12000 at timer 120.
    play_at(sound, camera_state.target.x, camera_state.target.y + 100 * scripted_effect_timer, camera_state.target.z);
  } else {
    end_scripted_effect();
  }
  ++scripted_effect_timer;
}

void swap_mesh_pointer(int32_t a, int32_t b) {
  // Any index outside the mesh pointer table leaves both pointers as they are.
  if (mesh_pointers == nullptr || a < 0 || b < 0 || a >= mesh_pointer_count || b >= mesh_pointer_count) return;
  int16_t* t = mesh_pointers[a];
  mesh_pointers[a] = mesh_pointers[b];
  mesh_pointers[b] = t;
}

// The order is the effect index. Entries 0 to 3 and 14 act on an item, which matches
// ScriptedEffectNeedsItem.
constexpr ScriptedEffectRoutine kScriptedEffects[kScriptedEffectCount] = {
    TurnItemAround,      ShakeCameraByDistance, ResetPlayerStance, SpawnBubbles,       RequestLevelEnd, RumbleSequence,
    RisingSoundSequence, SingleSoundEffect,     SoundAtFifthFrame, RisingPairSequence, RisingSoundLong, SoundWithBounce,
    FreePlayerHands,     ScriptedFlipMap,       SwapItemMeshes,    DoubleSoundEffect,  FlickerFlipMap,
};

}   // namespace

void EffectObjectsToProgramStart() {
  scripted_effect = -1;
  scripted_effect_timer = 0;
  // Scripted effects are called through this copied table, scripted_effect_routines, and not
  // through the constant one.
  for (int32_t i = 0; i < kScriptedEffectCount; ++i) scripted_effect_routines[i] = kScriptedEffects[i];
}

// ---- Effect controls ----

void SparkControl(int16_t effect_number) {
  Effect& e = Effects_Array[effect_number];
  // A spark from SpawnRicochet starts at counter 4, so it lasts four frames.
  if (--e.counter <= 0) ReleaseEffect(effect_number);
}

void DustCloudControl(int16_t effect_number) { step_frame(effect_number); }

void UpdateBlood(int16_t effect_number) {
  Effect& e = Effects_Array[effect_number];
  move_along_yaw(&e);
  // The blood moves every frame, but its sprite steps only every fourth call, as the counter runs
  // 0..3.
  if (e.counter++ == 3) {
    e.counter = 0;
    step_frame(effect_number);
  }
}

void SmokePuffControl(int16_t effect_number) {
  Effect& e = Effects_Array[effect_number];
  // A smoke puff's sprite steps every second call.
  if (e.counter++ == 1) {
    e.counter = 0;
    step_frame(effect_number);
  }
}

void SplashDropControl(int16_t effect_number) {
  // A released drop must not move, so the move happens only when it is still alive.
  if (step_frame(effect_number)) return;
  move_along_yaw(&Effects_Array[effect_number]);
}

void UpdateBubble(int16_t effect_number) {
  Effect& e = Effects_Array[effect_number];
  // The spinning pitch and yaw make the bubble wobble: up to 11 on x from the yaw and 8 on z from
  // the pitch, while it rises by speed.
  e.pose.pitch = int16_t(e.pose.pitch + 2366);
  e.pose.yaw = int16_t(e.pose.yaw + 1638);
  const int32_t x = e.pose.x + ((11 * Sine(e.pose.yaw)) >> 14);
  const int32_t y = e.pose.y - e.speed;
  const int32_t z = e.pose.z + ((8 * Cosine(e.pose.pitch)) >> 14);
  int16_t room = e.room;
  // A room out of range yields no sector, and the bubble is released.
  const Sector* sector = (room >= 0 && room < room_count) ? FindSector(x, y, z, &room) : nullptr;
  if (sector == nullptr || !(rooms[room].flags & kRoomWater)) {
    ReleaseEffect(effect_number);
    return;
  }
  const int32_t ceiling = GetCeiling(sector, x, y, z);
  // The bubble is released at or past the ceiling, or where no ceiling is found.
  if (ceiling == kNoFloor || y <= ceiling) {
    ReleaseEffect(effect_number);
    return;
  }
  // The bubble is relinked before its position changes, so its room always holds it.
  if (room != e.room) RelinkEffectToRoom(effect_number, room);
  e.pose.x = x;
  e.pose.y = y;
  e.pose.z = z;
}

void DripEmitterControl(int16_t item_number) {
  const Item& item = items[item_number];
  // Drips only while both code bits are set and the player is within kDripReach on every axis,
  // which is a cube and not a sphere.
  if ((item.flags & kItemCodeBits) != kItemCodeBits || player_item == nullptr) return;
  if (std::abs(item.pose.x - player_item->pose.x) > kDripReach ||
      std::abs(item.pose.y - player_item->pose.y) > kDripReach ||
      std::abs(item.pose.z - player_item->pose.z) > kDripReach)
    return;
  const int16_t fx = SpawnEffect(item.room);
  if (fx < 0) return;
  Effect& e = Effects_Array[fx];
  // For example, a random 0x6000 gives 8192*1024/32767, which is 256 units off the emitter.
  e.pose.x = item.pose.x + ((NextLogicRandom() - 0x4000) << 10) / 0x7fff;
  e.pose.y = item.pose.y;
  e.pose.z = item.pose.z + ((NextLogicRandom() - 0x4000) << 10) / 0x7fff;
  e.object = kSplashDrop;
  e.speed = 0;
  e.frame = 0;
}

// ---- Spawning ----

int16_t SpawnBlood(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room) {
  const int16_t fx = SpawnEffect(room);
  // Returns -1, and spawns nothing, when no effect slot is free.
  if (fx < 0) return -1;
  Effect& e = Effects_Array[fx];
  e.object = kBlood;
  e.frame = 0;
  e.counter = 0;
  e.pose.x = x;
  e.pose.y = y;
  e.pose.z = z;
  e.pose.yaw = heading;
  e.speed = speed;
  return fx;
}

void SpawnRicochet(const RoomPoint* point) {
  const int16_t fx = SpawnEffect(point->room);
  if (fx < 0) return;
  Effect& e = Effects_Array[fx];
  e.pose.x = point->x;
  e.pose.y = point->y;
  e.pose.z = point->z;
  e.counter = 4;
  // For example, a random 0x6000 gives (3*24576)>>15 = 2, so the spark starts at frame -2.
  e.frame = int16_t(-((3 * NextVisualRandom()) >> 15));
  e.object = kSpark;
  mn_play_effect(kRicochetSound, &e.pose, 0);
}

void SpawnSparkles(Item* item, uint32_t mask) {
  MeshSphere spheres[kMaxSphereMeshes];
  // Bit i of mask selects sphere i. A full effect pool stops the loop early.
  const int32_t count = BuildItemSpheres(item, spheres, 1);
  for (int32_t i = 0; i < count; ++i) {
    if (!(mask & (1u << i))) continue;
    const MeshSphere& s = spheres[i];
    const int16_t fx = SpawnEffect(item->room);
    if (fx < 0) return;
    Effect& e = Effects_Array[fx];
    // A random 0x6000 offsets the point by half the sphere's radius.
    e.pose.x = s.x + s.radius * (NextVisualRandom() - 0x4000) / 0x4000;
    e.pose.y = s.y + s.radius * (NextVisualRandom() - 0x4000) / 0x4000;
    e.pose.z = s.z + s.radius * (NextVisualRandom() - 0x4000) / 0x4000;
    e.object = kDust;
    e.frame = 0;
    e.counter = 0;
  }
}

void SpawnSplash(Item* item) {
  // The drops start at the water surface height, in the room that FindSector finds at the item's
  // position.
  const int16_t h = FindWaterSurface(item->pose.x, item->pose.y, item->pose.z, item->room);
  int16_t room = item->room;
  FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
  mn_play_effect(kSplashSound, &item->pose, 0);
  for (int32_t i = 0; i < kSplashDrops; ++i) {
    const int16_t fx = SpawnEffect(room);
    if (fx < 0) return;
    Effect& e = Effects_Array[fx];
    e.pose.x = item->pose.x;
    e.pose.y = h;
    e.pose.z = item->pose.z;
    // The yaw spreads over every heading, and speed is the random value divided by 256.
    e.pose.yaw = int16_t(2 * NextLogicRandom() - 0x8000);
    e.speed = int16_t(NextLogicRandom() / 256);
    e.frame = 0;
    e.object = kSplashDrop;
  }
}

int32_t IsNearPlayer(const Vector3* point, int32_t range) {
  if (player_item == nullptr) return 0;
  const int32_t dx = point->x - player_item->pose.x;
  const int32_t dy = point->y - player_item->pose.y;
  const int32_t dz = point->z - player_item->pose.z;
  // A cheap square and vertical cut comes first. For example, range 1000 with point (800, 0, 800)
  // passes it, but fails the circle test next, since 1,280,000 > 1,000,000.
  if (dx > range || dx < -range || dz > range || dz < -range || dy < -3072 || dy > 3072) return 0;
  // The 64-bit products keep large ranges from overflowing.
  if (int64_t(dx) * dx + int64_t(dz) * dz > int64_t(range) * range) return 0;
  const int16_t* bounds = GetBlendedBounds(player_item);
  if (bounds == nullptr) return 0;
  // The final test is vertical, against the player's blended bounds, with 100 of slack below
  // bounds[3].
  return dy >= bounds[2] && dy <= bounds[3] + 100;
}

int32_t IsNearPlayer(const Pose* point, int32_t range) {
  const Vector3 at{point->x, point->y, point->z};
  return IsNearPlayer(&at, range);
}

// ---- Level ambience ----

void UpdateLevelAmbience() {
  mn_expire_ambients();
  const int32_t count = sound_sources ? sound_source_count : 0;
  // The positions are rebuilt only when the source count changes, so each source keeps its Pose
  // address between frames.
  if (int32_t(source_points.size()) != count) source_points.assign(size_t(count), Pose{});
  // A source plays only while its flag for the current flip state is set.
  const uint16_t wanted = rooms_flipped ? kSoundSourceFlipped : kSoundSourceNormal;
  for (int32_t i = 0; i < count; ++i) {
    const SoundSource& source = sound_sources[i];
    if (!(source.flags & wanted)) continue;
    Pose& at = source_points[size_t(i)];
    at.x = source.x;
    at.y = source.y;
    at.z = source.z;
    mn_play_effect(source.effect, &at, 0);
  }
  RunScriptedEffect();
  // Slots are refreshed last, after both the sources and the scripted effect have asked for
  // sounds.
  mn_refresh_slots();
}

// ---- Scripted effects ----

int32_t ScriptedEffectNeedsItem(int32_t index) { return index <= 3 || index == 14; }

void RunScriptedEffect() {
  const int32_t index = scripted_effect;
  if (index < 0) return;
  // A trigger names no item: an effect that acts on one has nothing to act on.
  if (index >= kScriptedEffectCount || ScriptedEffectNeedsItem(index)) {
    end_scripted_effect();
    return;
  }
  scripted_effect_routines[index](nullptr);
}

void TurnItemAround(Item* item) {
  // Adding 0x8000 is a half turn. The int16 wraps, so 0x4000 becomes -0x4000.
  if (item) item->pose.yaw = int16_t(item->pose.yaw + 0x8000);
}

void ShakeCameraByDistance(Item* item) {
  if (item == nullptr) return;
  const int32_t dx = item->pose.x - camera_state.pos.x;
  const int32_t dy = item->pose.y - camera_state.pos.y;
  const int32_t dz = item->pose.z - camera_state.pos.z;
  if (std::abs(dx) >= kShakeReach || std::abs(dy) >= kShakeReach || std::abs(dz) >= kShakeReach) return;
  const int64_t d2 = int64_t(dx) * dx + int64_t(dy) * dy + int64_t(dz) * dz;
  // The bounce is 100 at the camera. At 8192 along one axis it is (1048576 - 262144) * 100 /
  // 1048576 = 75.
  camera_state.bounce = int32_t(((0x100000 - d2 / 256) * 100) / 0x100000);
}

void ResetPlayerStance(Item* item) {
  if (item == nullptr) return;
  item->current_state = item->goal_state = 2;
  item->anim = 11;
  item->frame = 185;
  camera_state.type = kCameraChase;
  // The camera is also put back to chase, with kStanceFieldOfView.
  SetFieldOfView(kStanceFieldOfView);
}

void SpawnBubbles(Item* item) {
  if (item == nullptr) return;
  // Gives 0 to 2 bubbles. None means no sound either.
  const int32_t n = (3 * NextLogicRandom()) >> 15;
  if (n == 0) return;
  mn_play_effect(kBubbleSound, &item->pose, 1);
  Vector3 head{0, 0, 50};
  // The spawn point is 50 along z in the space of mesh kHeadMesh, carried to world space.
  MeshPointToWorld(item, &head, kHeadMesh);
  for (int32_t i = 0; i < n; ++i) {
    const int16_t fx = SpawnEffect(item->room);
    if (fx < 0) return;
    Effect& e = Effects_Array[fx];
    e.pose.x = head.x;
    e.pose.y = head.y;
    e.pose.z = head.z;
    e.object = kBubble;
    e.frame = int16_t(-((3 * NextLogicRandom()) >> 15));
    e.speed = int16_t(10 + ((6 * NextLogicRandom()) >> 15));
  }
}

// KEPT: the trigger path sets level_finished again every frame until the
// level ends, which ends it all the same.
void RequestLevelEnd(Item*) { level_finished = 1; }

void RumbleSequence(Item*) {
  // A fixed timeline of sounds by frame, ending when the timer reaches 105 after its increment.
  switch (scripted_effect_timer) {
    case 0:
      play(99);
      camera_state.bounce = -250;
      break;
    case 3:
      play(147);
      break;
    case 20:
    case 50:
    case 70:
      play(70);
      break;
    case 35:
      play(99);
      break;
    default:
      break;
  }
  if (++scripted_effect_timer == 105) end_scripted_effect();
}

void RisingSoundSequence(Item*) {
  if (scripted_effect_timer <= kSequenceLength) {
    const int32_t x = player_item ? player_item->pose.x : camera_state.target.x;
    const int32_t z = player_item ? player_item->pose.z : camera_state.target.z;
    // The height is |timer - 30| * 100 from the target: 3000 at timer 0, 0 at 30 and 9000 at 120.
    // The player's x and z are used when there is a player.
    play_at(81, x, camera_state.target.y + 100 * std::abs(scripted_effect_timer - 30), z);
  } else {
    end_scripted_effect();
  }
  ++scripted_effect_timer;
}

void SingleSoundEffect(Item*) {
  play(117);
  end_scripted_effect();
}

void SoundAtFifthFrame(Item*) {
  // The sound plays on the call where the timer is 5, the sixth call.
  if (scripted_effect_timer == 5) {
    play(119);
    end_scripted_effect();
  }
  ++scripted_effect_timer;
}

void RisingPairSequence(Item*) { rising_sequence(161, 118); }

void RisingSoundLong(Item*) { rising_sequence(-1, 155); }

void SoundWithBounce(Item*) {
  play(170);
  camera_state.bounce = -75;
  end_scripted_effect();
}

// From a trigger these two end after their one call: run again every frame
// they would hold the player's hands free for good, or flip the map back and
// forth for as long as the level lasts.
void FreePlayerHands(Item* item) {
  player.hands = kHandsFree;
  if (item == nullptr) end_scripted_effect();
}

void ScriptedFlipMap(Item* item) {
  ToggleFlipRooms();
  if (item == nullptr) end_scripted_effect();
}

void SwapItemMeshes(Item* item) {
  if (item == nullptr || item->object < 0 || item->object >= kObjectTypeCount) return;
  const int32_t mine = object_types[item->object].first_mesh;
  const int32_t hers = object_types[kObjPistolAnims].first_mesh;
  // The item's meshes at offsets 4 and 10 trade places with those of kObjPistolAnims, so a second
  // call restores both.
  swap_mesh_pointer(mine + 4, hers + 4);
  swap_mesh_pointer(mine + 10, hers + 10);
}

void DoubleSoundEffect(Item*) {
  // The first sound plays at timer 0, and the splash sound plays and the effect ends on the 55th
  // call.
  if (scripted_effect_timer == 0) play(173);
  if (++scripted_effect_timer == 55) {
    play(kSplashSound);
    end_scripted_effect();
  }
}

void FlickerFlipMap(Item*) {
  const int32_t t = scripted_effect_timer;
  // Toggles at 90, 92, 105 and 107, then once more at 126 as it ends. Five toggles leave the rooms
  // flipped opposite to how they started.
  if (t == 90 || t == 92 || t == 105 || t == 107) {
    ToggleFlipRooms();
  } else if (t > 125) {
    ToggleFlipRooms();
    end_scripted_effect();
  }
  ++scripted_effect_timer;
}

void SpawnBloodAtAttackPoint(const Item* item, const BitePoint* bite) {
  Vector3 p{bite->x, bite->y, bite->z};
  // The bite point is given in its mesh's space, and the blood takes the item's speed and heading.
  MeshPointToWorld(item, &p, bite->mesh);
  SpawnBlood(p.x, p.y, p.z, item->speed, item->pose.yaw, item->room);
}
