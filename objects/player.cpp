// The player character's frame: water-state bookkeeping, air and the death
// timer, the three dispatchers with their fixed order, the player's own
// animation step, and the set-up of the character at level start with its
// start kit, body meshes and the weapons and medipacks used from the
// inventory.
#include "objects/player.h"

#include "frontend/inventory.h"
#include "kernel/world/camera.h"
#include "kernel/world/collision.h"
#include "kernel/world/collision_probe.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/triggers.h"
#include "objects/effect_objects.h"
#include "objects/player_routines.h"
#include "objects/player_water.h"
#include "objects/player_weapons.h"
#include "platform/cd_audio.h"
#include "render/geometry/maths.h"

// The one probe the player uses every frame: prepare_probe resets its start point, trigger and low
// flag bits, the control and collision routines fill it in, and RunFloorTriggers reads the trigger
// it holds at the end of dispatch.
CollisionProbe player_probe;

// One row per PlayerState; several states share a routine.
const PlayerRoutine player_control_routines[kPlayerStateCount] = {
    PlayerWalkControl,              //  0 walk
    PlayerRunControl,               //  1 run
    PlayerStandControl,             //  2 stand
    PlayerForwardJumpControl,       //  3 forward_jump
    PlayerNoRoutine,                //  4 pose_4
    PlayerHopBackControl,           //  5 hop_back
    PlayerTurnRightControl,         //  6 turn_right
    PlayerTurnLeftControl,          //  7 turn_left
    PlayerProbeFlagsOnlyControl,    //  8 death
    PlayerFallControl,              //  9 fall
    PlayerHangControl,              // 10 hang
    PlayerReachControl,             // 11 reach
    PlayerNoRoutine,                // 12 wall_bump
    PlayerTreadControl,             // 13 underwater_tread
    PlayerNoRoutine,                // 14 pose_14
    PlayerJumpPrepareControl,       // 15 jump_prepare
    PlayerWalkBackControl,          // 16 walk_back
    PlayerSwimControl,              // 17 swim
    PlayerGlideControl,             // 18 glide
    PlayerProbeFlagsOnlyControl,    // 19 climb_up
    PlayerFastTurnControl,          // 20 fast_turn
    PlayerStepRightControl,         // 21 step_right
    PlayerStepLeftControl,          // 22 step_left
    PlayerNoRoutine,                // 23 back_roll
    PlayerSlideControl,             // 24 slide
    PlayerJumpBackControl,          // 25 jump_back
    PlayerAirControl,               // 26 jump_right
    PlayerAirControl,               // 27 jump_left
    PlayerAirControl,               // 28 jump_up
    PlayerFallBackControl,          // 29 fall_back
    PlayerShimmyLeftControl,        // 30 shimmy_left
    PlayerShimmyRightControl,       // 31 shimmy_right
    PlayerSlideBackControl,         // 32 slide_back
    PlayerSurfaceTreadControl,      // 33 surface_tread
    PlayerSurfaceSwimControl,       // 34 surface_swim
    PlayerDiveControl,              // 35 dive
    PlayerPushPullControl,          // 36 push_block
    PlayerPushPullControl,          // 37 pull_block
    PlayerGripControl,              // 38 grip_block
    PlayerPickUpControl,            // 39 pick_up
    PlayerSwitchControl,            // 40 switch_on
    PlayerSwitchControl,            // 41 switch_off
    PlayerKeyPuzzleControl,         // 42 use_key
    PlayerKeyPuzzleControl,         // 43 use_puzzle
    PlayerUnderwaterDeathControl,   // 44 underwater_death
    PlayerNoRoutine,                // 45 forward_roll
    PlayerSeizedControl,            // 46 seized
    PlayerSurfaceBackControl,       // 47 surface_back
    PlayerSurfaceLeftControl,       // 48 surface_left
    PlayerSurfaceRightControl,      // 49 surface_right
    PlayerReceptacleControl,        // 50 use_receptacle
    PlayerTransformationControl,    // 51 transform_death
    PlayerSwanDiveControl,          // 52 swan_dive
    PlayerSwanDiveFallControl,      // 53 swan_dive_fall
    PlayerProbeFlagsOnlyControl,    // 54 climb_up_alt
    PlayerClimbOutControl,          // 55 climb_out
};

// Runs after the animation step and movement, so it sees the state the step left. Rows need not
// match the control table: the block, pick-up, switch, key, receptacle and climb states all share
// the fixed-spot routine, and seized has none.
const PlayerRoutine player_collision_routines[kPlayerStateCount] = {
    PlayerWalkCollision,              //  0 walk
    PlayerRunCollision,               //  1 run
    PlayerStandCollision,             //  2 stand
    PlayerForwardJumpCollision,       //  3 forward_jump
    PlayerStandCollision,             //  4 pose_4
    PlayerHopBackCollision,           //  5 hop_back
    PlayerTurnCollision,              //  6 turn_right
    PlayerTurnCollision,              //  7 turn_left
    PlayerDeathCollision,             //  8 death
    PlayerFallCollision,              //  9 fall
    PlayerHangCollision,              // 10 hang
    PlayerReachCollision,             // 11 reach
    PlayerBumpCollision,              // 12 wall_bump
    PlayerSwimCollision,              // 13 underwater_tread
    PlayerStandCollision,             // 14 pose_14
    PlayerJumpPrepareCollision,       // 15 jump_prepare
    PlayerWalkBackCollision,          // 16 walk_back
    PlayerSwimCollision,              // 17 swim
    PlayerSwimCollision,              // 18 glide
    PlayerFixedSpotCollision,         // 19 climb_up
    PlayerStandCollision,             // 20 fast_turn
    PlayerStepRightCollision,         // 21 step_right
    PlayerStepLeftCollision,          // 22 step_left
    PlayerBackRollCollision,          // 23 back_roll
    PlayerSlideCollision,             // 24 slide
    PlayerSideJumpCollision,          // 25 jump_back
    PlayerSideJumpCollision,          // 26 jump_right
    PlayerSideJumpCollision,          // 27 jump_left
    PlayerJumpUpCollision,            // 28 jump_up
    PlayerFallBackCollision,          // 29 fall_back
    PlayerShimmyCollision,            // 30 shimmy_left
    PlayerShimmyCollision,            // 31 shimmy_right
    PlayerSlideCollision,             // 32 slide_back
    PlayerSurfaceCollision,           // 33 surface_tread
    PlayerSurfaceCollision,           // 34 surface_swim
    PlayerSwimCollision,              // 35 dive
    PlayerFixedSpotCollision,         // 36 push_block
    PlayerFixedSpotCollision,         // 37 pull_block
    PlayerFixedSpotCollision,         // 38 grip_block
    PlayerFixedSpotCollision,         // 39 pick_up
    PlayerFixedSpotCollision,         // 40 switch_on
    PlayerFixedSpotCollision,         // 41 switch_off
    PlayerFixedSpotCollision,         // 42 use_key
    PlayerFixedSpotCollision,         // 43 use_puzzle
    PlayerUnderwaterDeathCollision,   // 44 underwater_death
    PlayerRollCollision,              // 45 forward_roll
    PlayerNoRoutine,                  // 46 seized
    PlayerSurfaceCollision,           // 47 surface_back
    PlayerSurfaceCollision,           // 48 surface_left
    PlayerSurfaceCollision,           // 49 surface_right
    PlayerFixedSpotCollision,         // 50 use_receptacle
    PlayerFixedSpotCollision,         // 51 transform_death
    PlayerSwanDiveCollision,          // 52 swan_dive
    PlayerSwanDiveFallCollision,      // 53 swan_dive_fall
    PlayerFixedSpotCollision,         // 54 climb_up_alt
    PlayerFixedSpotCollision,         // 55 climb_out
};

namespace {

constexpr int32_t kSoundFallScream = 30;
constexpr int32_t kSoundSurface = 36;
constexpr int32_t kSoundMedipack = 116;
// Pitch given to the player when she enters the water in any state but the swan dive fall.
constexpr int16_t kDivePitch = -8190;
constexpr int16_t kSwanDiveFallPitch = -15470;
constexpr int32_t kSurfaceReach = 256;   // a surface nearer than this is surfaced at
// Stored in player.dive_hold when she comes up at a surface.
constexpr int16_t kSurfaceDiveHold = 11;
// While fall_speed is below this, a falling step adds 6 to it; from this value on it adds 1.
constexpr int16_t kFastFallLimit = 128;

// Every read of anim_records in this file goes through this check: true only when the table exists
// and the index lies in [0, anim_count).
bool anim_ok(int32_t anim) { return anim_records && anim >= 0 && anim < anim_count; }

// Moves value one step toward 0 without crossing it: 500 with step 182 gives 318, while 100
// (inside the open window -182..182) gives 0, and so does exactly ±step.
int16_t toward_zero(int16_t value, int16_t step) {
  if (value > -step && value < step) return 0;
  return int16_t(value > 0 ? value - step : value + step);
}
// Symmetric clamp to [-limit, limit]: 20000 with limit 18200 gives 18200, -5000 with 4004 gives
// -4004.
int16_t clamp16(int32_t value, int32_t limit) {
  return int16_t(value > limit ? limit : value < -limit ? -limit : value);
}

// Only yaw and pitch are cleared; the head and torso rolls keep their values.
void zero_head_and_torso() {
  player.head_yaw = player.head_pitch = 0;
  player.torso_yaw = player.torso_pitch = 0;
}

// Out of the water onto land (or into the air above it).
void fall_out_of_water(Item* item) {
  // Used both when no water surface is near on leaving a water room and when a surfaced player's
  // room stops being water. Horizontal speed becomes a quarter of the vertical one: fall_speed 40
  // leaves speed 10 and fall_speed 0.
  SetPlayerAnim(item, kAnimFallForward);
  item->current_state = item->goal_state = kStateForwardJump;
  player.water_state = kOnLand;
  player.hands = kHandsFree;
  item->speed = int16_t(item->fall_speed / 4);
  item->fall_speed = 0;
  item->status |= kStatusFalling;
  zero_head_and_torso();
  item->pose.roll = 0;
  item->pose.pitch = 0;
}

// Air is refilled and falling cleared before the room is refreshed, so the underwater dispatcher
// starts from full air in the room 100 units lower.
void enter_water(Item* item) {
  player.air = kMaxAir;
  player.water_state = kUnderwater;
  item->status &= uint16_t(~kStatusFalling);
  item->pose.y += 100;
  RefreshPlayerRoom(item, 0);
  mn_silence_effect(kSoundFallScream, nullptr);
  // A swan dive keeps its animation and takes one step toward the dive state with double fall
  // speed (60 becomes 120); any other entry jumps straight to the dive animation with fall speed
  // times 1.5 (60 becomes 90).
  if (item->current_state == kStateSwanDive || item->current_state == kStateSwanDiveFall) {
    item->pose.pitch = item->current_state == kStateSwanDive ? kDivePitch : kSwanDiveFallPitch;
    item->goal_state = kStateDive;
    AdvancePlayerAnimation(item);
    item->fall_speed = int16_t(item->fall_speed * 2);
  } else {
    item->pose.pitch = kDivePitch;
    SetPlayerAnim(item, kAnimDive);
    item->current_state = kStateDive;
    item->goal_state = kStateSwim;
    item->fall_speed = int16_t(item->fall_speed * 3 / 2);
  }
  zero_head_and_torso();
  SpawnSplash(item);
}

void leave_water(Item* item) {
  // Decides between surfacing and falling: a surface within 256 units above or below surfaces her,
  // e.g. y 1000 and surface 800 differ by 200, so she treads at 801.
  const int16_t surface = FindWaterSurface(item->pose.x, item->pose.y, item->pose.z, item->room);
  if (surface != kNoFloor && item->pose.y - surface < kSurfaceReach && item->pose.y - surface > -kSurfaceReach) {
    SetPlayerAnim(item, kAnimSurfaceTread);
    item->current_state = item->goal_state = kStateSurfaceTread;
    item->fall_speed = 0;
    player.water_state = kAtSurface;
    zero_head_and_torso();
    item->pose.y = surface + 1;
    item->pose.roll = 0;
    item->pose.pitch = 0;
    player.dive_hold = kSurfaceDiveHold;
    RefreshPlayerRoom(item, -381);
    mn_play_effect(kSoundSurface, &item->pose, 2);
  } else {
    fall_out_of_water(item);
  }
}

// ---- The three dispatchers ----

enum class Mode { kLand, kUnderwater, kSurface };

void prepare_probe(Item* item, Mode mode) {
  CollisionProbe& p = player_probe;
  p.old = {item->pose.x, item->pose.y, item->pose.z};
  // Cleared so the triggers run at the end of dispatch are only those found this frame.
  p.trigger = nullptr;
  // Clears the low five flag bits each frame before the mode sets its own; land mode sets only the
  // radius and the two item flags, leaving the drop, rise and ceiling limits as they already were.
  p.flags &= uint8_t(~0x1f);
  switch (mode) {
    case Mode::kLand:
      p.radius = 100;
      p.flags |= kProbeItemsPush | kProbeItemsHit;
      break;
    case Mode::kUnderwater:
      p.radius = 300;
      p.max_drop = kNoDropLimit;
      p.max_rise = -400;
      p.ceiling_limit = 400;
      break;
    case Mode::kSurface:
      p.radius = 100;
      p.max_drop = kNoDropLimit;
      p.max_rise = -100;
      p.ceiling_limit = 100;
      break;
  }
}

// An eighth of the way back to 0, or 0 once inside the window.
int16_t ease_back(int16_t value, int16_t window) {
  // Integer division rounds toward zero, so 800 becomes 700 and -800 becomes -700; anything
  // strictly inside the window, such as 300 with window 363, snaps to 0.
  return value > -window && value < window ? int16_t(0) : int16_t(value - value / 8);
}

// Runs after the control routine, so the turn speed it set is decayed first and then added to yaw:
// 500 adds 136, while any magnitude up to 364 adds nothing. Under the look camera the head and
// torso are left as the look code set them.
void damp_land(Item* item) {
  if (camera_state.type != kCameraLook) {
    player.head_pitch = ease_back(player.head_pitch, 363);
    player.head_yaw = ease_back(player.head_yaw, 363);
    player.torso_pitch = player.head_pitch;
    player.torso_yaw = player.head_yaw;
  }
  item->pose.roll = toward_zero(item->pose.roll, 182);
  player.turn_speed = toward_zero(player.turn_speed, 364);
  item->pose.yaw = int16_t(item->pose.yaw + player.turn_speed);
}

// Underwater only the roll is eased and then roll and pitch are clamped; the head and torso are
// not touched here.
void damp_underwater(Item* item) {
  item->pose.roll = toward_zero(item->pose.roll, 364);
  item->pose.pitch = clamp16(item->pose.pitch, 18200);
  item->pose.roll = clamp16(item->pose.roll, 4004);
}

// At the surface the torso follows half the head yaw and never pitches; the look camera stops all
// but the roll easing.
void damp_surface(Item* item) {
  item->pose.roll = toward_zero(item->pose.roll, 364);
  if (camera_state.type == kCameraLook) return;
  player.head_yaw = ease_back(player.head_yaw, 545);
  player.head_pitch = ease_back(player.head_pitch, 545);
  player.torso_yaw = int16_t(player.head_yaw / 2);
  player.torso_pitch = 0;
}

// Underwater, fall_speed is the swim speed along the full pose: positive pitch raises her (y
// decreases) and the horizontal share is scaled again by the cosine of pitch, so a steep dive
// moves her mostly vertically.
void move_underwater(Item* item) {
  const int32_t s = item->fall_speed;
  item->pose.y -= (s * Sine(item->pose.pitch)) >> 16;
  item->pose.x += ((s * Sine(item->pose.yaw)) >> 16) * Cosine(item->pose.pitch) >> 14;
  item->pose.z += ((s * Cosine(item->pose.yaw)) >> 16) * Cosine(item->pose.pitch) >> 14;
}

// At the surface she moves along move_angle rather than her yaw, and only in x and z.
void move_surface(Item* item) {
  const int32_t s = item->fall_speed;
  item->pose.x += (s * Sine(player.move_angle)) >> 16;
  item->pose.z += (s * Cosine(player.move_angle)) >> 16;
}

// Keeps the table index in range; a state outside 0..kPlayerStateCount-1 is read as stand.
int16_t routine_state(const Item& item) {
  return item.current_state >= 0 && item.current_state < kPlayerStateCount ? item.current_state : int16_t(kStateStand);
}

// The order matters: control sets goals and turn speed, damping then uses them, the animation step
// produces the speeds the movement and collision code use, and triggers run last on what the
// collision routines left in the probe.
void dispatch(Item* item, Mode mode) {
  CollisionProbe* probe = &player_probe;
  prepare_probe(item, mode);
  // Set on every surface frame, before the control routine runs.
  if (mode == Mode::kSurface) camera_state.target_elevation = -4004;

  // A state number outside the table (level data) runs the stand routines.
  player_control_routines[routine_state(*item)](item, probe);

  switch (mode) {
    case Mode::kLand:
      damp_land(item);
      break;
    case Mode::kUnderwater:
      damp_underwater(item);
      break;
    case Mode::kSurface:
      damp_surface(item);
      break;
  }
  // Water flow acts only in the two water modes and only when a flow strength is set.
  if (mode != Mode::kLand && player.flow_strength != 0) ApplyWaterFlow(item);

  AdvancePlayerAnimation(item);
  if (mode == Mode::kUnderwater) move_underwater(item);
  if (mode == Mode::kSurface) move_surface(item);

  CollidePlayerWithItems(item, probe);
  // The state is read again because the animation step may have changed it since the control
  // routine ran.
  player_collision_routines[routine_state(*item)](item, probe);

  // The height offset passed for the room check depends on the mode: -381 on land, 0 underwater,
  // 100 at the surface.
  RefreshPlayerRoom(item, mode == Mode::kLand ? -381 : mode == Mode::kUnderwater ? 0 : 100);
  UpdateWeapons();
  RunFloorTriggers(probe->trigger, 0);
}

// The player's end commands: a jump takes the pending fall speed when one
// is set, and hands free frees the hands.
void run_end_commands(Item* item, const AnimRecord& anim) {
  // Runs the commands of the animation just finished. A jump takes its fall speed from the first
  // argument and its speed from the second, but a pending fall speed, when set, replaces the first
  // and is then cleared, so it is used for one jump only.
  ForEachAnimCommand(anim, [item](const AnimCommand& c) {
    switch (c.op) {
      case kAnimMove:
        MoveItemLocal(item, c.args[0], c.args[1], c.args[2]);
        break;
      case kAnimJump:
        item->fall_speed = c.args[0];
        item->speed = c.args[1];
        item->status |= kStatusFalling;
        if (player.pending_fall_speed != 0) {
          item->fall_speed = player.pending_fall_speed;
          player.pending_fall_speed = 0;
        }
        break;
      case kAnimHandsFree:
        player.hands = kHandsFree;
        break;
      default:
        break;
    }
  });
}

// Her sounds are heard wherever the camera is.
void run_frame_commands(Item* item, const AnimRecord& anim) {
  ForEachAnimCommand(anim, [item](const AnimCommand& c) {
    // A sound plays only on the frame its first argument names; scripted commands are handed over
    // on every step with no frame test here.
    if (c.op == kAnimSound && item->frame == c.args[0]) mn_play_effect(c.args[1], &item->pose, 2);
    if (c.op == kAnimScripted) RunScriptedFrameCommand(item, c);
  });
}

// A stored gun type's holster model: 1 pistols, 3 magnums, 4 uzis, none 0.
int16_t holster_model(int32_t gun, uint8_t flags) {
  // A stored shotgun shows pistol holsters when the kit holds any of pistols, magnums or uzis, and
  // none otherwise; the code returns -1 for no holster, and callers test for a value of at least
  // 0.
  if (gun == kWeaponShotgun) gun = (flags & (kStartPistols | kStartMagnums | kStartUzis)) ? kWeaponPistols : 0;
  switch (gun) {
    case kWeaponPistols:
      return kObjPistolAnims;
    case kWeaponMagnums:
      return kObjMagnumAnims;
    case kWeaponUzis:
      return kObjUziAnims;
    default:
      return -1;
  }
}

}   // namespace

// Returns null for an object out of range or not loaded, a slot outside the model's mesh count, a
// missing pointer table or a final index past the table; otherwise first_mesh 40 and slot 4 read
// mesh_pointers[44].
int16_t* PlayerModelMesh(int32_t object, int32_t k) {
  if (object < 0 || object >= kObjectTypeCount || !(object_types[object].flags & kObjLoaded)) return nullptr;
  const ObjectType& t = object_types[object];
  if (k < 0 || k >= t.mesh_count || !mesh_pointers) return nullptr;
  const int32_t index = t.first_mesh + k;
  return index >= 0 && index < mesh_pointer_count ? mesh_pointers[index] : nullptr;
}

// Only the animation and frame change; callers set current_state and goal_state themselves.
void SetPlayerAnim(Item* item, AnimStart start) {
  item->anim = start.anim;
  item->frame = start.frame;
}

void PlayerNoRoutine(Item*, CollisionProbe*) {}

// The frame is advanced before anything else, so a state change or the end of the animation is
// judged on the new frame.
void AdvancePlayerAnimation(Item* item) {
  if (!anim_ok(item->anim)) return;
  ++item->frame;
  const AnimRecord* anim = &anim_records[item->anim];
  if (anim->change_count > 0 && ApplyStateChange(item, item->anim) && anim_ok(item->anim)) {
    anim = &anim_records[item->anim];
    item->current_state = anim->state;
  }

  // Past the last frame the end commands run, then the next animation begins; if that index is
  // invalid the step stops before frame commands and movement.
  if (item->frame > anim->last_frame) {
    run_end_commands(item, *anim);
    item->anim = anim->next_anim;
    item->frame = anim->next_frame;
    if (!anim_ok(item->anim)) return;
    anim = &anim_records[item->anim];
    item->current_state = anim->state;
  }

  run_frame_commands(item, *anim);

  if (item->status & kStatusFalling) {
    // While falling, the jump's speed is kept and only the whole-unit change in the animation's
    // 16.16 velocity is added: speed 0x10000, acceleration 0x8000 and two frames in give v
    // 0x18000, and (0x20000>>16)-(0x18000>>16) adds 1.
    const int64_t v = int64_t(anim->speed) + int64_t(anim->acceleration) * (item->frame - anim->first_frame - 1);
    item->speed = int16_t(item->speed + ((v + anim->acceleration) >> 16) - (v >> 16));
    item->fall_speed = int16_t(item->fall_speed + (item->fall_speed < kFastFallLimit ? 6 : 1));
    item->pose.y += item->fall_speed;
  } else {
    // On the ground speed is the animation's 16.16 velocity at this frame: speed 0x20000,
    // acceleration 0x8000 and two frames in give 0x30000, so speed 3.
    const int64_t v = int64_t(anim->speed) + int64_t(anim->acceleration) * (item->frame - anim->first_frame);
    item->speed = int16_t(v >> 16);
  }
  // Movement follows move_angle, not yaw, so side steps and back steps go where the routines aimed
  // them.
  item->pose.x += (item->speed * Sine(player.move_angle)) >> 14;
  item->pose.z += (item->speed * Cosine(player.move_angle)) >> 14;
}

void UpdatePlayer() {
  // Does nothing until the item table and the player's item exist and the item number is in range.
  if (!items || player.item_number < 0 || player.item_number >= kItemTableSize || !player_item) return;
  Item* item = player_item;
  if (item->room < 0 || item->room >= room_count) return;

  // Only three changes are handled: land into a water room, underwater out of one, and surface out
  // of one; a surfaced player in a water room stays at the surface.
  const bool water_room = (rooms[item->room].flags & kRoomWater) != 0;
  if (player.water_state == kOnLand && water_room) {
    enter_water(item);
  } else if (player.water_state == kUnderwater && !water_room) {
    leave_water(item);
  } else if (player.water_state == kAtSurface && !water_room) {
    fall_out_of_water(item);
  }

  // Hit points are pinned at -1 once she dies; the music ends on the first dying frame only, and
  // the death timer stops rising at INT16_MAX.
  if (item->hit_points <= 0) {
    item->hit_points = -1;
    if (player.death_timer == 0) S_EndMusic();
    if (player.death_timer < INT16_MAX) ++player.death_timer;
  }

  switch (player.water_state) {
    case kOnLand:
      player.air = kMaxAir;
      dispatch(item, Mode::kLand);
      break;
    case kUnderwater:
      // Only a living player loses air; hit points are already -1 after death, so the test then
      // fails.
      if (item->hit_points >= 0) {
        --player.air;
        // Once air runs out it stays at -1 and she loses 5 hit points every underwater frame: air
        // 0 becomes -1 and costs 5 on that same frame.
        if (player.air < 0) {
          player.air = -1;
          item->hit_points = int16_t(item->hit_points - 5);
        }
      }
      dispatch(item, Mode::kUnderwater);
      break;
    default:
      if (item->hit_points >= 0) {
        // At the surface air returns 10 a frame up to kMaxAir; on land it is refilled at once.
        player.air = int16_t(player.air + 10 > kMaxAir ? kMaxAir : player.air + 10);
      }
      dispatch(item, Mode::kSurface);
      break;
  }
}

// Resets the record, drops the item pointer and probe, and gives last_slide_angle its start value
// of 1.
void PlayerToProgramStart() {
  player = PlayerRecord{};
  player_item = nullptr;
  last_slide_angle = 1;
  player_probe = CollisionProbe{};
}

// Binds only; the rest of the set-up waits for SetUpPlayer.
void InitPlayerItem(int16_t item_number) {
  player.item_number = item_number;
  player_item = &items[item_number];
}

// Runs only for a valid item number; the player's item is made non-collidable and gets full hit
// points, and her water state comes from her start room.
void SetUpPlayer() {
  if (!items || player.item_number < 0 || player.item_number >= kItemTableSize) return;
  Item* item = &items[player.item_number];
  player_item = item;
  item->data.Set(&player);
  item->status &= uint16_t(~kStatusCollidable);
  item->hit_points = kPlayerHitPoints;

  zero_head_and_torso();
  player.head_roll = player.torso_roll = 0;
  player.pending_fall_speed = 0;
  player.hit_frame = 0;
  player.hit_direction = -1;   // nothing hit yet (0 would be a hit from behind)
  player.death_timer = 0;
  player.turn_speed = 0;
  player.swapped_meshes = 0;
  player.impact_frames = 0;
  player.impact_source = nullptr;
  player.target = nullptr;
  player.move_angle = 0;
  player.left_arm.locked = player.right_arm.locked = 0;
  player.left_arm.flash = player.right_arm.flash = 0;
  player.air = kMaxAir;
  player.flow_strength = 0;

  const bool water = item->room >= 0 && item->room < room_count && (rooms[item->room].flags & kRoomWater);
  if (water) {
    player.water_state = kUnderwater;
    item->current_state = item->goal_state = kStateUnderwaterTread;
    SetPlayerAnim(item, kAnimUnderwaterTread);
    item->fall_speed = 0;
  } else {
    player.water_state = kOnLand;
    item->current_state = item->goal_state = kStateStand;
    SetPlayerAnim(item, kAnimStand);
  }

  // The lot is allocated first, then its step, drop and fly values are set.
  AllocateLot(&player.flow_lot);
  player.flow_lot.step = 20480;
  player.flow_lot.drop = -20480;
  player.flow_lot.fly = 256;

  // The kit of the active level is applied last, after the water state and animation are chosen.
  GivePlayerStartKit(active_level);
}

// The inventory is cleared before anything is given, and pistols always get 1000 shots whether or
// not the kit holds them.
void GivePlayerStartKit(int32_t level) {
  if (level < 0 || level >= kStartInfoCount) return;
  const LevelStartInfo& kit = save_record.start[level];
  ClearInventory();
  player.pistol_ammo.shots = 1000;
  if (kit.flags & kStartPistols) GiveInventoryItem(kObjPistolsPickup);

  const struct {
    uint8_t flag;
    int16_t gun, ammo;
    int32_t divisor;
    int16_t stored;
    // A reference into the player record, so the loop below writes each gun's shot count straight
    // into it.
    AmmoCount& count;
  } guns[] = {
      {kStartMagnums, kObjMagnumsPickup, kObjMagnumAmmo, 50, kit.magnum_ammo, player.magnum_ammo},
      {kStartUzis, kObjUzisPickup, kObjUziAmmo, 100, kit.uzi_ammo, player.uzi_ammo},
      {kStartShotgun, kObjShotgunPickup, kObjShotgunAmmo, 12, kit.shotgun_ammo, player.shotgun_ammo},
  };
  for (const auto& g : guns) {
    // Read as unsigned, so a stored value of -1 counts as 65535.
    const int32_t stored = uint16_t(g.stored);
    if (kit.flags & g.flag) {
      GiveInventoryItem(g.gun);
      g.count.shots = stored;
      // With the gun held, its stored shots become live ammo and the gun and ammo object ids are
      // swapped throughout the level.
      SwapObjectIdEverywhere(g.gun, g.ammo);
    } else {
      // Without the gun, shots become whole ammo pickups and the remainder is lost: 120 magnum
      // shots at 50 each give 2 pickups and 0 live shots.
      for (int32_t n = stored / g.divisor; n > 0; --n) GiveInventoryItem(g.ammo);
      g.count.shots = 0;
    }
  }
  for (int32_t n = 0; n < kit.artefact_count; ++n) GiveInventoryItem(kObjArtefact);
  for (int32_t n = 0; n < kit.small_medipacks; ++n) GiveInventoryItem(kObjSmallMedipack);
  for (int32_t n = 0; n < kit.large_medipacks; ++n) GiveInventoryItem(kObjLargeMedipack);

  // Weapon and hands come from the kit before the meshes are chosen and the arms initialised,
  // since both follow the weapon.
  player.hands = kit.hands;
  player.weapon = player.requested_weapon = kit.weapon;
  SetBodyMeshes(level);
  InitWeaponArms();
}

// Ignores a level outside the start-info table.
void SetBodyMeshes(int32_t level) {
  if (level < 0 || level >= kStartInfoCount) return;
  const LevelStartInfo& kit = save_record.start[level];
  // The home outfit takes every slot from the body object except slot 14, which comes from the
  // player model, and gets no holsters or back gun.
  if (kit.flags & kStartHomeOutfit) {
    for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k) player.body_meshes[k] = PlayerModelMesh(kObjPlayerBody, k);
    player.body_meshes[14] = PlayerModelMesh(kObjPlayer, 14);
    return;
  }
  for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k) player.body_meshes[k] = PlayerModelMesh(kObjPlayer, k);
  const int16_t holster = holster_model(kit.weapon, kit.flags);
  if (holster >= 0) {
    // A gun model the level lacks leaves the bare thighs.
    if (int16_t* m = PlayerModelMesh(holster, 1)) player.body_meshes[1] = m;
    if (int16_t* m = PlayerModelMesh(holster, 4)) player.body_meshes[4] = m;
  }
  // A shotgun in the kit goes on slot 7, whichever holsters the thighs got.
  if (kit.flags & kStartShotgun) {
    if (int16_t* m = PlayerModelMesh(kObjShotgunAnims, 7)) player.body_meshes[7] = m;
  }
}

// Leaves the meshes alone when the body object is not loaded.
void RestoreBodyMeshes() {
  if (!(object_types[kObjPlayerBody].flags & kObjLoaded)) return;
  for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k) player.body_meshes[k] = PlayerModelMesh(kObjPlayerBody, k);
}

// Gun pickups and their inventory items both only request a weapon; medipacks heal and return
// before the weapon request.
void UsePlayerItem(int16_t object_id) {
  if (object_id < 0 || object_id >= kObjectTypeCount) return;
  int16_t weapon = kWeaponNone;
  switch (object_id) {
    case kObjPistolsPickup:
    case kObjPistolsItem:
      weapon = kWeaponPistols;
      break;
    case kObjMagnumsPickup:
    case kObjMagnumsItem:
      weapon = kWeaponMagnums;
      break;
    case kObjUzisPickup:
    case kObjUzisItem:
      weapon = kWeaponUzis;
      break;
    case kObjShotgunPickup:
    case kObjShotgunItem:
      weapon = kWeaponShotgun;
      break;
    case kObjSmallMedipack:
    case kObjSmallMedipackItem:
    case kObjLargeMedipack:
    case kObjLargeMedipackItem: {
      if (!player_item) return;
      const bool large = object_id == kObjLargeMedipack || object_id == kObjLargeMedipackItem;
      const int32_t hp = player_item->hit_points;
      // Medipacks do nothing to a dead player or one already at full health, and then none is
      // taken from the inventory.
      if (hp <= 0 || hp >= kPlayerHitPoints) return;
      // A small pack adds 500 and a large 1000, capped at kPlayerHitPoints: 300 becomes 800 below
      // the cap. The pickup id is taken from the inventory even when the item id was used, and the
      // sound plays without a position.
      const int32_t healed = hp + (large ? 1000 : 500);
      player_item->hit_points = int16_t(healed > kPlayerHitPoints ? kPlayerHitPoints : healed);
      TakeInventoryItem(large ? kObjLargeMedipack : kObjSmallMedipack);
      mn_play_effect(kSoundMedipack, nullptr, 2);
      return;
    }
    default:
      return;
  }
  // The request is made even when the chosen weapon is already drawn.
  player.requested_weapon = weapon;
  // The holstered current weapon chosen again is drawn: UpdateWeapons sees a new request.
  if (player.hands == kHandsFree && player.weapon == weapon) player.weapon = kWeaponNone;
}
