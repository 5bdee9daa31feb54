// The player's weapon step: taking up a weapon chosen in the inventory,
// drawing and holstering, the target search and the arms' lock, the swing
// of the arms toward the aim, and the shot with its spread, hit test,
// damage, blood, ricochet and ammunition.
#include "objects/player_weapons.h"

#include <initializer_list>

#include "kernel/world/camera.h"
#include "kernel/world/collision_spheres.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/line_of_sight.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/savegame.h"
#include "kernel/world/sound_effects.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "platform/input.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"

// Runs the player's weapons each frame. UpdateWeapons decides from her health, her water state and
// the requested weapon whether to draw or holster, then drives the draw, holster or ready step of
// either the pistol family or the shotgun. The pistol family runs two arms with their own frames
// and locks, while the shotgun drives both arms' frames from the left arm's. While a weapon is
// ready, a target is chosen from the active item list by distance, line of sight and a yaw and
// pitch window. Each arm then locks against the aim angles and swings toward them at a fixed rate.
// A shot spends ammunition, scatters by a random spread, and either damages the nearest hit sphere
// with blood and a sound or traces a miss to a ricochet. weapon_rows holds each weapon's limits,
// with row 0 left empty as the fallback.
const WeaponRow weapon_rows[5] = {
    {},
    {-10920, 10920, -10920, 10920, -30940, 10920, -14560, 14560, -10920, 30940,
     -14560, 14560, 1820,   1456,  650,    1,     8192,   9,     3,      8},
    {-10920, 10920, -10920, 10920, -30940, 10920, -14560, 14560, -10920, 30940,
     -14560, 14560, 1820,   1456,  650,    2,     8192,   9,     3,      44},
    {-10920, 10920, -10920, 10920, -30940, 10920, -14560, 14560, -10920, 30940,
     -14560, 14560, 1820,   1456,  650,    1,     8192,   3,     2,      43},
    {-10920, 10920, -10010, 10010, -14560, 14560, -11830, 11830, -14560, 14560,
     -11830, 11830, 1820,   0,     500,    4,     8192,   9,     3,      45},
};

namespace {

// Played when a shot finds no ammunition.
constexpr int32_t kSoundEmpty = 48;
constexpr int32_t kShotLength = 16384;
// Pistols, and every weapon once the game is completed, are refilled to this count before each
// shot, so they never run dry.
constexpr int32_t kUnlimitedShots = 1000;
constexpr int32_t kPlayerHeadSlot = 14;

bool held(int32_t bits) { return (input_bits & bits) != 0; }

bool pistol_family(int32_t weapon) { return weapon >= kWeaponPistols && weapon <= kWeaponUzis; }

// Any weapon outside 0..kWeaponShotgun falls back to the empty row 0.
const WeaponRow& spec_of(int32_t weapon) { return weapon_rows[weapon >= 0 && weapon <= kWeaponShotgun ? weapon : 0]; }

int16_t* first_key_frame(int32_t object) {
  // Null for an object id outside the type table.
  if (object < 0 || object >= kObjectTypeCount) return nullptr;
  return object_types[object].frame_base;
}

void combat_camera() {
  // The cut-scene and look cameras keep priority over the combat camera.
  if (camera_state.type != kCameraCutSceneType && camera_state.type != kCameraLook) camera_state.type = kCameraCombat;
}

bool in_window(int16_t yaw, int16_t pitch, int16_t y0, int16_t y1, int16_t p0, int16_t p1) {
  // All bounds are inclusive.
  return yaw >= y0 && yaw <= y1 && pitch >= p0 && pitch <= p1;
}

RoomPoint aim_origin() {
  // Aim lines start at her y minus 650, in her room.
  return {player_item->pose.x, player_item->pose.y - 650, player_item->pose.z, player_item->room};
}

void aim_angles(const RoomPoint& from, const RoomPoint& to, int16_t out[2]) {
  VectorToAngles(to.x - from.x, to.y - from.y, to.z - from.z, out);
}

// The mesh of `object` into `slot` of the body, when the level has it.
void body_slot(int32_t slot, int32_t object) {
  // The slot stays as it was when PlayerModelMesh returns null.
  if (int16_t* m = PlayerModelMesh(object, slot)) player.body_meshes[slot] = m;
}

int32_t gun_model(int32_t weapon) {
  switch (weapon) {
    case kWeaponMagnums:
      return kObjMagnumAnims;
    case kWeaponUzis:
      return kObjUziAnims;
    case kWeaponShotgun:
      return kObjShotgunAnims;
    default:
      return kObjPistolAnims;
  }
}

// Returns a reference so callers update the counters in place. Any weapon that is not magnums,
// uzis or shotgun uses the pistol counters, as gun_model uses the pistol model.
AmmoCount& ammo_of(int32_t weapon) {
  switch (weapon) {
    case kWeaponMagnums:
      return player.magnum_ammo;
    case kWeaponUzis:
      return player.uzi_ammo;
    case kWeaponShotgun:
      return player.shotgun_ammo;
    default:
      return player.pistol_ammo;
  }
}

void play_at_player(int32_t effect) { mn_play_effect(effect, &player_item->pose, 0); }

void clear_aim() {
  player.target = nullptr;
  player.left_arm.locked = player.right_arm.locked = 0;
}

// Ends a draw: the hands become ready, and both arms restart at frame 0, unlocked and level, on
// the object's key frames. The head and torso are straightened and the target is dropped.
void arm_weapon(int32_t object) {
  player.hands = kHandsWeaponReady;
  for (ArmAim* arm : {&player.left_arm, &player.right_arm}) {
    arm->frame = arm->locked = 0;
    arm->yaw = arm->pitch = arm->roll = 0;
    arm->frame_base = first_key_frame(object);
  }
  player.head_yaw = player.head_pitch = player.head_roll = 0;
  player.torso_yaw = player.torso_pitch = player.torso_roll = 0;
  player.target = nullptr;
}

// -1 means no sound, which ApplyShotHit skips.
int16_t hit_sound(int32_t object) {
  switch (object) {
    case kObjLeaper:
      return 20;
    case kObjRearingBrute:
      return 16;
    case kObjStalkerA:
    case kObjStalkerB:
      return 85;
    case kObjSmallBiterLand:
      return 95;
    case kObjGunmanC:
      return 132;
    case kObjGiantBoss:
      return 142;
    default:
      return -1;
  }
}

// Maps a random draw to an offset around zero with integer truncation: 16384 gives 0, 32767 with a
// scale of 1820 gives 454, and 0 gives -455.
int16_t spread(int32_t draw, int32_t scale) { return int16_t((draw - 16384) * scale / 65536); }

}   // namespace

// ---- The weapon step ----

void UpdateWeapons() {
  if (!player_item) return;
  // Muzzle flashes count down every frame, even while she is dead or in water.
  for (ArmAim* arm : {&player.left_arm, &player.right_arm}) {
    if (arm->flash > 0) --arm->flash;
  }

  bool toggle = false;
  if (player_item->hit_points <= 0) {
    // Dead, her hands are freed at once, with no holster step.
    player.hands = kHandsFree;
  } else if (player.water_state != kOnLand) {
    // In water a ready weapon is put away, and toggle stays false in every other hand state, so
    // she cannot draw there.
    toggle = player.hands == kHandsWeaponReady;
  } else if (player.requested_weapon != player.weapon) {
    // A weapon chosen while her hands are free is taken up and drawn at once. With a ready weapon
    // she holsters first, and the swap happens on a later frame once her hands are free.
    if (player.hands == kHandsFree) {
      player.weapon = player.requested_weapon;
      InitWeaponArms();
      toggle = true;
    } else if (player.hands == kHandsWeaponReady) {
      toggle = true;
    }
  } else {
    toggle = held(kInputDraw);
  }

  // The toggle acts only from free or ready hands and only for weapons from pistols to shotgun,
  // and a draw restarts both arm frames.
  if (toggle && player.weapon >= kWeaponPistols && player.weapon <= kWeaponShotgun) {
    if (player.hands == kHandsFree) {
      player.hands = kHandsDrawing;
      player.left_arm.frame = player.right_arm.frame = 0;
    } else if (player.hands == kHandsWeaponReady) {
      player.hands = kHandsHolstering;
    }
  }

  const int32_t weapon = player.weapon;
  switch (player.hands) {
    case kHandsDrawing:
      combat_camera();
      if (pistol_family(weapon)) RaisePistols(weapon);
      else if (weapon == kWeaponShotgun) RaiseLongGun();
      break;
    case kHandsHolstering:
      // Each holster and ready frame first puts the player's own head mesh back in its slot.
      body_slot(kPlayerHeadSlot, kObjPlayer);
      if (pistol_family(weapon)) StowPistols(weapon);
      else if (weapon == kWeaponShotgun) StowLongGun();
      break;
    case kHandsWeaponReady:
      body_slot(kPlayerHeadSlot, kObjPlayer);
      // Firing, she narrows her eyes: the uzis' head.
      if (ammo_of(weapon).shots != 0 && held(kInputAction)) body_slot(kPlayerHeadSlot, kObjUziAnims);
      combat_camera();
      if (pistol_family(weapon)) UpdatePistols(weapon);
      else if (weapon == kWeaponShotgun) UpdateLongGun();
      break;
    default:
      break;
  }
}

// Both arms get the key frames of the weapon's animation object, or the player's own when she has
// no weapon, with frame, lock, angles and flash cleared. The guns go into her hands only when her
// hands are not free.
void InitWeaponArms() {
  const int32_t object = pistol_family(player.weapon)      ? kObjPistolAnims
                         : player.weapon == kWeaponShotgun ? kObjShotgunAnims
                                                           : kObjPlayer;
  for (ArmAim* arm : {&player.left_arm, &player.right_arm}) {
    arm->frame = arm->locked = 0;
    arm->yaw = arm->pitch = arm->roll = 0;
    arm->flash = 0;
    arm->frame_base = first_key_frame(object);
  }
  player.target = nullptr;
  if (player.hands == kHandsFree) return;
  if (pistol_family(player.weapon)) PistolsToHands(player.weapon);
  else if (player.weapon == kWeaponShotgun) LongGunToHands();
}

// ---- Aiming ----

void GetAimPoint(const Item* item, RoomPoint* out) {
  // The aim point is the centre of the item's nearest frame box in x and z, rotated by the item's
  // yaw, and a third of the way from YMin to YMax in y. Without a frame it is the item's origin.
  const int16_t* b = GetNearestFrame(item);
  const int32_t xc = b ? (b[kFrameXMin] + b[kFrameXMax]) / 2 : 0;
  const int32_t zc = b ? (b[kFrameZMin] + b[kFrameZMax]) / 2 : 0;
  const int32_t c = Cosine(item->pose.yaw), s = Sine(item->pose.yaw);
  out->x = item->pose.x + ((xc * c + zc * s) >> 14);
  out->z = item->pose.z + ((zc * c - xc * s) >> 14);
  out->y = item->pose.y + (b ? b[kFrameYMin] + (b[kFrameYMax] - b[kFrameYMin]) / 3 : 0);
  out->room = item->room;
}

void SelectTarget(const WeaponRow& weapon_row) {
  const RoomPoint origin = aim_origin();
  const int64_t reach = weapon_row.reach;
  Item* best = nullptr;
  int32_t best_yaw = 0;
  int32_t guard = 0;
  // The walk follows next_active from active_item_head, stops on a negative or out-of-range index,
  // and the guard caps it at kItemTableSize steps so a looping list cannot hang it.
  for (int16_t n = active_item_head; n >= 0 && n < kItemTableSize && guard++ < kItemTableSize;
       n = items[n].next_active) {
    Item* item = &items[n];
    if (item->hit_points <= 0) continue;
    const int64_t dx = item->pose.x - origin.x, dy = item->pose.y - origin.y, dz = item->pose.z - origin.z;
    // A per-axis box test runs before the squared distance, and the 64-bit values keep reach
    // squared from overflowing.
    if (dx > reach || dx < -reach || dy > reach || dy < -reach || dz > reach || dz < -reach) continue;
    if (dx * dx + dy * dy + dz * dz >= reach * reach) continue;
    RoomPoint aim;
    GetAimPoint(item, &aim);
    if (!HasLineOfSight(&origin, &aim)) continue;
    int16_t angles[2];
    aim_angles(origin, aim, angles);
    // The angles are taken relative to her body plus the torso turn and wrap in int16_t.
    const int16_t yaw = int16_t(angles[0] - (player_item->pose.yaw + player.torso_yaw));
    const int16_t pitch = int16_t(angles[1] - (player_item->pose.pitch + player.torso_pitch));
    if (!in_window(yaw, pitch, weapon_row.lock_yaw_min, weapon_row.lock_yaw_max, weapon_row.lock_pitch_min,
                   weapon_row.lock_pitch_max)) {
      continue;
    }
    // Among the items inside the lock window, the smallest absolute relative yaw wins, and ties
    // keep the earlier item.
    const int32_t size = yaw < 0 ? -yaw : yaw;
    if (!best || size < best_yaw) {
      best = item;
      best_yaw = size;
    }
  }
  player.target = best;
  // The chosen target, or none, is turned at once into arm locks and aim angles.
  AimAtTarget(weapon_row);
}

void AimAtTarget(const WeaponRow& weapon_row) {
  if (!player.target) {
    player.left_arm.locked = player.right_arm.locked = 0;
    player.aim_yaw = player.aim_pitch = 0;
    return;
  }
  const RoomPoint origin = aim_origin();
  RoomPoint aim;
  GetAimPoint(player.target, &aim);
  int16_t angles[2];
  aim_angles(origin, aim, angles);
  // Unlike SelectTarget, these angles leave out the torso turn.
  const int16_t yaw = int16_t(angles[0] - player_item->pose.yaw);
  const int16_t pitch = int16_t(angles[1] - player_item->pose.pitch);
  // Inside the lock window both arms lock. Outside it, a locked arm stays locked while the aim is
  // inside that arm's own window, and an unlocked arm stays unlocked. Losing line of sight unlocks
  // both.
  if (HasLineOfSight(&origin, &aim)) {
    if (in_window(yaw, pitch, weapon_row.lock_yaw_min, weapon_row.lock_yaw_max, weapon_row.lock_pitch_min,
                  weapon_row.lock_pitch_max)) {
      player.left_arm.locked = player.right_arm.locked = 1;
    } else {
      if (player.left_arm.locked && !in_window(yaw, pitch, weapon_row.left_yaw_min, weapon_row.left_yaw_max,
                                               weapon_row.left_pitch_min, weapon_row.left_pitch_max)) {
        player.left_arm.locked = 0;
      }
      if (player.right_arm.locked && !in_window(yaw, pitch, weapon_row.right_yaw_min, weapon_row.right_yaw_max,
                                                weapon_row.right_pitch_min, weapon_row.right_pitch_max)) {
        player.right_arm.locked = 0;
      }
    }
  } else {
    player.left_arm.locked = player.right_arm.locked = 0;
  }
  // The aim angles are stored even when neither arm is locked.
  player.aim_yaw = yaw;
  player.aim_pitch = pitch;
}

void SwingArmAim(const WeaponRow& weapon_row, int32_t left) {
  ArmAim& arm = left ? player.left_arm : player.right_arm;
  // An unlocked arm swings back to straight ahead.
  const int16_t want_yaw = arm.locked ? player.aim_yaw : int16_t(0);
  const int16_t want_pitch = arm.locked ? player.aim_pitch : int16_t(0);
  const auto step = [&weapon_row](int16_t& v, int16_t want) {
    const int32_t d = want - v;
    // Each call moves the angle by aim_rate and snaps within it: with a rate of 1820, a yaw of
    // 5000 heading for 0 becomes 3180.
    if (d >= -weapon_row.aim_rate && d <= weapon_row.aim_rate) v = want;
    else v = int16_t(v + (d > 0 ? weapon_row.aim_rate : -weapon_row.aim_rate));
  };
  step(arm.yaw, want_yaw);
  step(arm.pitch, want_pitch);
  arm.roll = 0;
}

// ---- The shot ----

int32_t FireShot(int32_t weapon, Item* target, const Item* shooter, const int16_t angles[2]) {
  AmmoCount& ammo = ammo_of(weapon);
  // The address check picks out the pistol counters, which ammo_of also returns for any unknown
  // weapon.
  if (&ammo == &player.pistol_ammo || save_record.game_completed) ammo.shots = kUnlimitedShots;
  // Out of ammunition, she plays the empty sound and asks for pistols, which UpdateWeapons swaps
  // to through a holster. The 0 return counts as no shot for the callers.
  if (ammo.shots < 1) {
    ammo.shots = 0;
    mn_play_effect(kSoundEmpty, &shooter->pose, 0);
    player.requested_weapon = kWeaponPistols;
    return 0;
  }
  --ammo.shots;

  const WeaponRow& weapon_row = spec_of(weapon);
  const RoomPoint origin{shooter->pose.x, shooter->pose.y - weapon_row.muzzle_height, shooter->pose.z, shooter->room};
  Pose view;
  view.x = origin.x;
  view.y = origin.y;
  view.z = origin.z;
  // Pitch and yaw each get their own random spread, scaled by the weapon's accuracy.
  view.pitch = int16_t(angles[1] + spread(NextLogicRandom(), weapon_row.accuracy));
  view.yaw = int16_t(angles[0] + spread(NextLogicRandom(), weapon_row.accuracy));
  view.roll = 0;
  SetViewFromCamera(view);
  // The third matrix row is the shot's forward direction, used with >> 14 to step along the line.
  const int32_t fx = matrix_top->m[kM20], fy = matrix_top->m[kM21], fz = matrix_top->m[kM22];

  int32_t best = -1;
  int32_t best_distance = 0;
  if (target) {
    MeshSphere spheres[kMaxSphereMeshes];
    const int32_t count = BuildItemSpheres(target, spheres, 0);
    for (int32_t i = 0; i < count; ++i) {
      const MeshSphere& s = spheres[i];
      const int64_t r = s.radius;
      // The test treats sphere x and y as offsets from the shot line and z as its distance along
      // it. A sphere counts when the line passes within its radius and it lies more than a radius
      // ahead, and the nearest near side wins.
      if (s.x >= r || -s.x >= r || s.y >= r || -s.y >= r || s.z <= r) continue;
      if (int64_t(s.x) * s.x + int64_t(s.y) * s.y > r * r) continue;
      const int32_t distance = s.z - s.radius;
      if (best < 0 || distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
  }
  if (best >= 0) {
    ++ammo.hits;
    // The hit point lies best_distance along the forward direction: with a forward of (0, 0,
    // 16384) and a distance of 2000, only z grows, by 2000.
    const RoomPoint hit{origin.x + ((fx * best_distance) >> 14), origin.y + ((fy * best_distance) >> 14),
                        origin.z + ((fz * best_distance) >> 14), shooter->room};
    ApplyShotHit(target, &hit, weapon_row.damage);
    return 1;
  }
  ++ammo.misses;
  RoomPoint end{origin.x + ((fx * kShotLength) >> 14), origin.y + ((fy * kShotLength) >> 14),
                origin.z + ((fz * kShotLength) >> 14), origin.room};
  HasLineOfSight(&origin, &end);
  SpawnRicochet(&end);
  // A miss returns -1, which the callers' non-zero checks still count as a shot fired.
  return -1;
}

void ApplyShotHit(Item* target, const RoomPoint* point, int32_t damage) {
  // A kill is counted only when the shot takes a living target to zero hit points or below.
  if (target->hit_points > 0 && damage >= target->hit_points) ++save_record.kills;
  target->status |= kStatusHit;
  target->hit_points = int16_t(target->hit_points - damage);
  SpawnBlood(point->x, point->y, point->z, target->speed, target->pose.yaw, target->room);
  // Only a target that survives plays its hit sound.
  if (target->hit_points > 0) {
    const int16_t sound = hit_sound(target->object);
    if (sound >= 0) mn_play_effect(sound, &target->pose, 0);
  }
}

// ---- The pistol family ----

void PistolsToHands(int32_t weapon) {
  // Slots 1 and 4 take her own meshes and slots 10 and 13 take the gun model's; the two holster
  // routines below swap these back one side at a time.
  const int32_t gun = gun_model(weapon);
  body_slot(1, kObjPlayer);
  body_slot(4, kObjPlayer);
  body_slot(10, gun);
  body_slot(13, gun);
}

void HolsterLeftPistol(int32_t weapon) {
  body_slot(1, gun_model(weapon));
  body_slot(13, kObjPlayer);
}

void HolsterRightPistol(int32_t weapon) {
  body_slot(4, gun_model(weapon));
  body_slot(10, kObjPlayer);
}

void ArmPistols() { arm_weapon(kObjPistolAnims); }

void RaisePistols(int32_t weapon) {
  // While drawing, both arms share the left arm's frame. A frame outside the draw range restarts
  // at kPistolDrawFirst, frame 13 puts the guns in her hands with sound 6, and kPistolDrawLast
  // arms the pistols and drops to frame 0.
  int16_t f = int16_t(player.left_arm.frame + 1);
  if (f < kPistolDrawFirst || f > kPistolDrawLast) f = kPistolDrawFirst;
  if (f == 13) {
    PistolsToHands(weapon);
    play_at_player(6);
  } else if (f == kPistolDrawLast) {
    ArmPistols();
    f = 0;
  }
  player.left_arm.frame = player.right_arm.frame = f;
}

void StowPistols(int32_t weapon) {
  // The left arm (left = 1) steps first, then the right.
  for (int32_t left = 1; left >= 0; --left) {
    ArmAim& arm = left ? player.left_arm : player.right_arm;
    int16_t f = arm.frame;
    // From recoil or aim, the arm first winds back through the aim frames, easing each angle
    // toward 0 by 1/f of itself: at frame 4 a yaw of 800 becomes 600, and at frame 1 it becomes 0.
    if (f >= kPistolRecoilFirst) f = kPistolAimed;
    if (f >= 1 && f <= kPistolAimed) {
      arm.pitch = int16_t(arm.pitch - arm.pitch / f);
      arm.yaw = int16_t(arm.yaw - arm.yaw / f);
      --f;
    } else if (f == 0) {
      arm.yaw = arm.pitch = arm.roll = 0;
      f = kPistolDrawLast;
    } else if (f > kPistolDrawFirst && f <= kPistolDrawLast) {
      --f;
      if (f == 12) {
        if (left) HolsterLeftPistol(weapon);
        else HolsterRightPistol(weapon);
        play_at_player(7);
      }
    }
    arm.frame = f;
  }
  // Her hands are freed only when both arms are back at kPistolDrawFirst.
  if (player.left_arm.frame == kPistolDrawFirst && player.right_arm.frame == kPistolDrawFirst) {
    player.hands = kHandsFree;
    player.left_arm.frame = player.right_arm.frame = 0;
    clear_aim();
  }
  // Head and torso follow a quarter of the two arms' sum, that is half their average.
  player.head_yaw = player.torso_yaw = int16_t((player.left_arm.yaw + player.right_arm.yaw) / 4);
  player.head_pitch = player.torso_pitch = int16_t((player.left_arm.pitch + player.right_arm.pitch) / 4);
}

void UpdatePistols(int32_t weapon) {
  const WeaponRow& weapon_row = spec_of(weapon);
  // Without action the target is dropped, so a new one is sought every frame. With action the held
  // target is re-aimed, and a search runs only when there is none.
  if (held(kInputAction)) AimAtTarget(weapon_row);
  else player.target = nullptr;
  if (!player.target) SelectTarget(weapon_row);
  SwingArmAim(weapon_row, 1);
  SwingArmAim(weapon_row, 0);

  const ArmAim& l = player.left_arm;
  const ArmAim& r = player.right_arm;
  // One locked arm turns head and torso by half its angles, two locked arms by a quarter of their
  // sum, and with neither locked they keep their values.
  if (l.locked && !r.locked) {
    player.head_yaw = player.torso_yaw = int16_t(l.yaw / 2);
    player.head_pitch = player.torso_pitch = int16_t(l.pitch / 2);
  } else if (r.locked && !l.locked) {
    player.head_yaw = player.torso_yaw = int16_t(r.yaw / 2);
    player.head_pitch = player.torso_pitch = int16_t(r.pitch / 2);
  } else if (l.locked && r.locked) {
    player.head_yaw = player.torso_yaw = int16_t((l.yaw + r.yaw) / 4);
    player.head_pitch = player.torso_pitch = int16_t((l.pitch + r.pitch) / 4);
  }
  StepPistolArms(weapon);
}

void StepPistolArms(int32_t weapon) {
  const WeaponRow& weapon_row = spec_of(weapon);
  for (int32_t left = 0; left <= 1; ++left) {
    ArmAim& arm = left ? player.left_arm : player.right_arm;
    // An arm works when it is locked, or when action is held with no target, in which case it
    // fires at its current angles.
    const bool active = arm.locked || (held(kInputAction) && !player.target);
    int16_t f = arm.frame;
    if (active) {
      // An active arm rises to kPistolAimed, fires while action is held, then runs recoil_frames
      // of recoil back to aimed. An inactive arm drops out of recoil to aimed and lowers one frame
      // at a time to 0.
      if (f >= 0 && f < kPistolAimed) {
        ++f;
      } else if (f == kPistolAimed && held(kInputAction)) {
        const int16_t angles[2] = {int16_t(arm.yaw + player_item->pose.yaw), arm.pitch};
        if (FireShot(weapon, player.target, player_item, angles) != 0) {
          arm.flash = weapon_row.flash_frames;
          play_at_player(weapon_row.shot_sound);
        }
        f = kPistolRecoilFirst;
      } else if (f >= kPistolRecoilFirst) {
        ++f;
        if (f == kPistolRecoilFirst + weapon_row.recoil_frames) f = kPistolAimed;
      }
    } else if (f >= kPistolRecoilFirst) {
      f = kPistolAimed;
    } else if (f >= 1 && f <= kPistolAimed) {
      --f;
    }
    arm.frame = f;
  }
}

// ---- The long gun ----

void LongGunToHands() {
  // Slot 7 takes her own mesh and slots 10 and 13 the shotgun's, and frame 101 of the holster
  // reverses all three.
  body_slot(7, kObjPlayer);
  body_slot(10, kObjShotgunAnims);
  body_slot(13, kObjShotgunAnims);
}

void ArmLongGun() { arm_weapon(kObjShotgunAnims); }

void RaiseLongGun() {
  // The left arm's frame drives both arms. A frame out of range restarts at kLongGunDrawFirst,
  // frame 23 puts the gun in her hands, and kLongGunAimed arms it and resets to frame 0.
  int16_t f = int16_t(player.left_arm.frame + 1);
  if (f < kLongGunDrawFirst || f > kLongGunAimed) f = kLongGunDrawFirst;
  if (f == 23) {
    LongGunToHands();
    play_at_player(6);
  } else if (f == kLongGunAimed) {
    ArmLongGun();
    f = 0;
  }
  player.left_arm.frame = player.right_arm.frame = f;
}

void StowLongGun() {
  // The frame is led from wherever it is into the holster run. The raise and the aim pass into the
  // lowering frames, and recoil ends at 60 on frame 0 or passes to lowering. Lowering ends at 127
  // on kLongGunHolsterFirst, and the holster run stows the gun at 101 and frees the hands at
  // kLongGunLowerFirst.
  int16_t f = player.left_arm.frame;
  if (f == 0) {
    f = kLongGunHolsterFirst;
  } else if (f >= 1 && f <= 12) {
    ++f;
    if (f == kLongGunDrawFirst) f = kLongGunLowerFirst;
  } else if (f == kLongGunAimed) {
    f = kLongGunLowerFirst;
  } else if (f >= kLongGunRecoilFirst && f <= 79) {
    ++f;
    if (f == 60) f = 0;
    else if (f == kLongGunHolsterFirst) f = kLongGunLowerFirst;
  } else if (f >= kLongGunLowerFirst && f <= 126) {
    ++f;
    if (f == 127) f = kLongGunHolsterFirst;
  } else if (f >= kLongGunHolsterFirst && f <= 113) {
    ++f;
    if (f == 101) {
      body_slot(7, kObjShotgunAnims);
      body_slot(10, kObjPlayer);
      body_slot(13, kObjPlayer);
      play_at_player(6);
    } else if (f == kLongGunLowerFirst) {
      player.hands = kHandsFree;
      clear_aim();
    }
  }
  player.left_arm.frame = player.right_arm.frame = f;
  // Each frame the torso halves toward straight, while the head snaps straight.
  player.torso_yaw = int16_t(player.torso_yaw - player.torso_yaw / 2);
  player.torso_pitch = int16_t(player.torso_pitch - player.torso_pitch / 2);
  player.head_yaw = player.head_pitch = 0;
}

void UpdateLongGun() {
  // The long gun always uses the shotgun row, indexed directly.
  const WeaponRow& weapon_row = weapon_rows[kWeaponShotgun];
  if (held(kInputAction)) AimAtTarget(weapon_row);
  else player.target = nullptr;
  if (!player.target) SelectTarget(weapon_row);
  // Only the left arm aims, and its frame and lock drive the whole gun.
  SwingArmAim(weapon_row, 1);
  if (player.left_arm.locked) {
    player.torso_yaw = int16_t(player.left_arm.yaw / 2);
    player.torso_pitch = int16_t(player.left_arm.pitch / 2);
    player.head_yaw = player.head_pitch = 0;
  }
  AnimateLongGun();
}

void AnimateLongGun() {
  const bool locked = player.left_arm.locked != 0;
  const bool action = held(kInputAction);
  int16_t f = player.left_arm.frame;
  // Frame 0 waits for a lock or action. At the end of the raise the gun goes to aimed if still
  // wanted, and otherwise into the lowering frames.
  if (f == 0) {
    if (locked || action) f = 1;
  } else if (f >= 1 && f <= 12) {
    ++f;
    if (f == kLongGunDrawFirst) f = locked || action ? kLongGunAimed : kLongGunLowerFirst;
  } else if (f == kLongGunAimed) {
    // At aimed, action fires and starts recoil. Losing the lock without action lowers the gun, and
    // a lock without action holds it aimed.
    if (action) {
      FireLongGun();
      f = kLongGunRecoilFirst;
    } else if (!locked) {
      f = kLongGunLowerFirst;
    }
  } else if (f >= kLongGunRecoilFirst && f <= 79) {
    ++f;
    // Recoil plays sound 9 at frame 57. Locked, it returns to aimed at kLongGunHolsterFirst;
    // unlocked, it ends at 60 on frame 0.
    if (f == 57) play_at_player(9);
    if (locked && f == kLongGunHolsterFirst) f = kLongGunAimed;
    else if (!locked && f == 60) f = 0;
  } else if (f >= kLongGunLowerFirst && f <= 126) {
    ++f;
    // The lowering run ends at 127 on frame 0.
    if (f == 127) f = 0;
  }
  player.left_arm.frame = player.right_arm.frame = f;
}

void FireLongGun() {
  const int16_t base_yaw = int16_t(player.left_arm.yaw + player_item->pose.yaw);
  const int16_t base_pitch = player.left_arm.pitch;
  bool fired = false;
  // Each pellet is a full FireShot with its own yaw and pitch spread of scale 3640 around the left
  // arm's aim, so a blast spends one shot per pellet. The shot sound plays once if any pellet
  // fired.
  for (int32_t n = 0; n < kLongGunPellets; ++n) {
    const int32_t r = NextLogicRandom();
    const int32_t r2 = NextLogicRandom();
    const int16_t angles[2] = {int16_t(base_yaw + spread(r, 3640)), int16_t(base_pitch + spread(r2, 3640))};
    if (FireShot(kWeaponShotgun, player.target, player_item, angles) != 0) fired = true;
  }
  if (fired) play_at_player(weapon_rows[kWeaponShotgun].shot_sound);
}
