// The player's control routines on land and in the air: read the input
// word, choose the goal state, turn and lean, hint the camera, and switch
// the item collision off for the states that hold the character in place.
// None of them moves the character; the animation and the collision
// routines do.
#include "kernel/world/camera.h"
#include "kernel/world/collision.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/sound_effects.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "objects/player_routines.h"
#include "platform/input.h"

namespace {

constexpr int16_t kTurnStep = 409;
constexpr int16_t kWalkTurnLimit = 728;
constexpr int16_t kRunTurnLimit = 1456;
constexpr int16_t kJumpTurnLimit = 546;
constexpr int16_t kHopBackTurnLimit = 1092;
constexpr int16_t kLeanStep = 273;
constexpr int16_t kLeanLimit = 2002;
constexpr int16_t kLookStep = 364;
constexpr int16_t kLookYawLimit = 8008;
constexpr int16_t kLookUpLimit = -7644;
constexpr int16_t kLookDownLimit = 4004;
constexpr int32_t kJumpProbeDistance = 256;
constexpr int32_t kSoundFallScream = 30;
constexpr uint32_t kHandMeshes = 0x2400;   // meshes 10 and 13

bool held(int32_t bits) { return (input_bits & bits) != 0; }
bool alive(const Item* item) { return item->hit_points > 0; }
bool hands_free() { return player.hands == kHandsFree; }

// Clears both item bits with one mask; other probe flags are kept.
void push_out_off(CollisionProbe* probe) { probe->flags &= uint8_t(~(kProbeItemsPush | kProbeItemsHit)); }

// On a ledge: no item push-out, the camera looking along the wall.
void ledge_view(CollisionProbe* probe) {
  push_out_off(probe);
  camera_state.target_elevation = -10920;
  camera_state.target_angle = 0;
}

// Left first: with both held only left counts.
void turn(int16_t limit) {
  // Example with limit 728 from rest, left held: -409, then -818 clamped to -728. With neither key
  // held turn_speed is left as it is.
  if (held(kInputLeft)) {
    player.turn_speed = int16_t(player.turn_speed - kTurnStep < -limit ? -limit : player.turn_speed - kTurnStep);
  } else if (held(kInputRight)) {
    player.turn_speed = int16_t(player.turn_speed + kTurnStep > limit ? limit : player.turn_speed + kTurnStep);
  }
}

// Walk held picks the walk, otherwise the run.
PlayerState forward_choice() { return held(kInputWalk) ? kStateWalk : kStateRun; }

// The roll starts at once, current_state included, with standing as its goal.
void start_roll(Item* item) {
  SetPlayerAnim(item, kAnimForwardRoll);
  item->current_state = kStateForwardRoll;
  item->goal_state = kStateStand;
}

// Only raises the goal; below kFallFromSpeed the goal already set is kept.
void fall_when_fast(Item* item) {
  if (item->fall_speed > kFallFromSpeed) item->goal_state = kStateFall;
}

void camera_hint(int16_t angle, int16_t elevation, int32_t distance) {
  camera_state.target_angle = angle;
  camera_state.target_elevation = elevation;
  camera_state.target_distance = distance;
}

// Transformation death: when each body slot turns into object 5's mesh,
// counted in frames from the start of the animation.
struct MeshSwap {
  int16_t frame;
  uint32_t slots;
};
// An entry applies when the frame offset equals its frame; slot bits are indexes into
// player.body_meshes.
constexpr MeshSwap kTransformSchedule[] = {
    {5, (1u << 3) | (1u << 6)},
    {70, 1u << 2},
    {90, 1u << 1},
    {100, 1u << 5},
    {120, (1u << 0) | (1u << 4)},
    {135, 1u << 7},
    {150, 1u << 11},
    {163, 1u << 12},
    {174, 1u << 13},
    {186, 1u << 8},
    {195, 1u << 9},
    {218, 1u << 10},
    {225, 1u << 14},
};

}   // namespace

void PlayerWalkControl(Item* item, CollisionProbe*) {
  // A dead walker goes to stand, not death.
  if (!alive(item)) {
    item->goal_state = kStateStand;
    return;
  }
  // Turning happens whatever the goal, so a walk that ends this frame still turns.
  turn(kWalkTurnLimit);
  item->goal_state = held(kInputForward) ? forward_choice() : kStateStand;
}

void PlayerRunControl(Item* item, CollisionProbe*) {
  if (!alive(item)) {
    item->goal_state = kStateDeath;
    return;
  }
  // Roll is tested before turning or jumping, so it beats every other input.
  if (held(kInputRoll)) {
    start_roll(item);
    return;
  }
  // The same ramp as turn() with kRunTurnLimit, plus a lean in roll of 273 per frame up to 2002:
  // seven frames give 1911, and the eighth clamps.
  if (held(kInputLeft)) {
    player.turn_speed =
        int16_t(player.turn_speed - kTurnStep < -kRunTurnLimit ? -kRunTurnLimit : player.turn_speed - kTurnStep);
    item->pose.roll = int16_t(item->pose.roll - kLeanStep < -kLeanLimit ? -kLeanLimit : item->pose.roll - kLeanStep);
  } else if (held(kInputRight)) {
    player.turn_speed =
        int16_t(player.turn_speed + kTurnStep > kRunTurnLimit ? kRunTurnLimit : player.turn_speed + kTurnStep);
    item->pose.roll = int16_t(item->pose.roll + kLeanStep > kLeanLimit ? kLeanLimit : item->pose.roll + kLeanStep);
  }
  // Jump only from solid ground: kStatusFalling blocks it.
  if (held(kInputJump) && !(item->status & kStatusFalling)) item->goal_state = kStateForwardJump;
  else if (held(kInputForward)) item->goal_state = forward_choice();
  else item->goal_state = kStateStand;
}

void PlayerStandControl(Item* item, CollisionProbe* probe) {
  if (!alive(item)) {
    item->goal_state = kStateDeath;
    return;
  }
  if (held(kInputRoll)) {
    start_roll(item);
    return;
  }
  // Stand is the default; the checks below overwrite it in order, so the last match wins.
  item->goal_state = kStateStand;
  // Look mode takes the direction keys: yaw steps of 364 stop exactly at ±8008 (22 steps), pitch
  // at -7644 up (21 steps) and 4004 down (11 steps); the torso copies the head.
  if (held(kInputLook)) {
    camera_state.type = kCameraLook;
    if (held(kInputLeft) && player.head_yaw > -kLookYawLimit) player.head_yaw = int16_t(player.head_yaw - kLookStep);
    else if (held(kInputRight) && player.head_yaw < kLookYawLimit)
      player.head_yaw = int16_t(player.head_yaw + kLookStep);
    player.torso_yaw = player.head_yaw;
    if (held(kInputForward) && player.head_pitch > kLookUpLimit)
      player.head_pitch = int16_t(player.head_pitch - kLookStep);
    else if (held(kInputBack) && player.head_pitch < kLookDownLimit)
      player.head_pitch = int16_t(player.head_pitch + kLookStep);
    player.torso_pitch = player.head_pitch;
    return;
  }
  // Leaving look mode hands the camera back to chase.
  if (camera_state.type == kCameraLook) camera_state.type = kCameraChase;

  // Precedence runs step keys, turn keys, then jump, forward or back: step left with left held
  // ends as a left turn, and jump beats both.
  if (held(kInputStepLeft)) item->goal_state = kStateStepLeft;
  else if (held(kInputStepRight)) item->goal_state = kStateStepRight;
  if (held(kInputLeft)) item->goal_state = kStateTurnLeft;
  else if (held(kInputRight)) item->goal_state = kStateTurnRight;

  if (held(kInputJump)) {
    item->goal_state = kStateJumpPrepare;
  } else if (held(kInputForward)) {
    // Forward and back hand over to the moving states' controls, which also turn this frame (and
    // lean, for the run).
    if (held(kInputWalk)) PlayerWalkControl(item, probe);
    else PlayerRunControl(item, probe);
  } else if (held(kInputBack)) {
    if (held(kInputWalk)) PlayerWalkBackControl(item, probe);
    else item->goal_state = kStateHopBack;
  }
}

void PlayerForwardJumpControl(Item* item, CollisionProbe*) {
  // Swan dive and reach are reset every frame, so they last only while their key is held; walk is
  // tested after action, so with both held the swan dive wins.
  if (item->goal_state == kStateSwanDive || item->goal_state == kStateReach) item->goal_state = kStateForwardJump;
  // A death or stand goal has already been set by a landing and is left alone.
  if (item->goal_state != kStateDeath && item->goal_state != kStateStand) {
    if (held(kInputAction) && hands_free()) item->goal_state = kStateReach;
    if (held(kInputWalk) && hands_free()) item->goal_state = kStateSwanDive;
    // Runs last, so once the jump is fast enough the fall overrides reach or dive.
    fall_when_fast(item);
  }
  turn(kJumpTurnLimit);
}

void PlayerHopBackControl(Item* item, CollisionProbe*) {
  // The hop always ends standing; turn() can still steer it up to kHopBackTurnLimit.
  item->goal_state = kStateStand;
  turn(kHopBackTurnLimit);
}

namespace {
// Turning on the spot; `sign` +1 right, -1 left.
void turn_on_spot(Item* item, int32_t sign, int32_t key) {
  if (!alive(item)) {
    item->goal_state = kStateStand;
    return;
  }
  // The step is added before any limit: from rest 409, then 818, which passes 728.
  player.turn_speed = int16_t(player.turn_speed + sign * kTurnStep);
  // With the weapon ready any turn goes fast at once; otherwise, past kWalkTurnLimit, walk clamps
  // the speed and anything else switches to the fast turn.
  if (player.hands == kHandsWeaponReady) {
    item->goal_state = kStateFastTurn;
  } else if (player.turn_speed * sign > kWalkTurnLimit) {
    if (held(kInputWalk)) player.turn_speed = int16_t(sign * kWalkTurnLimit);
    else item->goal_state = kStateFastTurn;
  }
  // Forward turns the turn into a walk or run; letting go of the turn key ends it standing.
  if (held(kInputForward)) item->goal_state = forward_choice();
  else if (!held(key)) item->goal_state = kStateStand;
}
}   // namespace

void PlayerTurnRightControl(Item* item, CollisionProbe*) { turn_on_spot(item, 1, kInputRight); }
void PlayerTurnLeftControl(Item* item, CollisionProbe*) { turn_on_spot(item, -1, kInputLeft); }

void PlayerProbeFlagsOnlyControl(Item*, CollisionProbe* probe) { push_out_off(probe); }

void PlayerFallControl(Item* item, CollisionProbe*) {
  // Horizontal speed loses 5% a frame in integer steps: 100, 95, 90.
  item->speed = int16_t(item->speed * 95 / 100);
  // Played every frame at fall speed 154 or more; PlayerFallCollision silences it on landing.
  if (item->fall_speed >= 154) mn_play_effect(kSoundFallScream, &item->pose, 0);
}

void PlayerHangControl(Item* item, CollisionProbe* probe) {
  ledge_view(probe);
  // Left wins when both sides are held.
  if (held(kInputLeft | kInputStepLeft)) item->goal_state = kStateShimmyLeft;
  else if (held(kInputRight | kInputStepRight)) item->goal_state = kStateShimmyRight;
}

void PlayerReachControl(Item* item, CollisionProbe*) {
  camera_state.target_angle = 15470;
  fall_when_fast(item);
}

void PlayerJumpPrepareControl(Item* item, CollisionProbe*) {
  // Tried in table order, forward, left, right, back: the first held direction whose floor 256
  // ahead is no more than a step above the feet is taken, and with none the goal stays as it was.
  const struct {
    int32_t key;
    int16_t turn;
    int16_t goal;
  } directions[] = {
      {kInputForward, 0, kStateForwardJump},
      {kInputLeft, -16384, kStateJumpLeft},
      {kInputRight, 16384, kStateJumpRight},
      {kInputBack, -32768, kStateJumpBack},
  };
  for (const auto& d : directions) {
    if (!held(d.key)) continue;
    const int16_t angle = int16_t(item->pose.yaw + d.turn);
    if (FloorAheadHeight(item, angle, kJumpProbeDistance) >= -kStepHeight) {
      item->goal_state = d.goal;
      // PlayerJumpPrepareCollision probes along this heading.
      player.move_angle = angle;
      break;
    }
  }
  fall_when_fast(item);
}

void PlayerWalkBackControl(Item* item, CollisionProbe*) {
  if (!alive(item)) {
    item->goal_state = kStateStand;
    return;
  }
  // Walking back needs both back and walk held.
  item->goal_state = held(kInputBack) && held(kInputWalk) ? kStateWalkBack : kStateStand;
  turn(kWalkTurnLimit);
}

void PlayerFastTurnControl(Item* item, CollisionProbe*) {
  if (!alive(item)) {
    item->goal_state = kStateStand;
    return;
  }
  // Pins turn_speed at the run limit in the turn's direction and stands when that direction's key
  // is released.
  if (player.turn_speed < 0) {
    player.turn_speed = -kRunTurnLimit;
    if (!held(kInputLeft)) item->goal_state = kStateStand;
  } else {
    player.turn_speed = kRunTurnLimit;
    if (!held(kInputRight)) item->goal_state = kStateStand;
  }
}

namespace {
// A side step goes on while its key is held.
void side_step(Item* item, int32_t key) {
  // Death or a released key sets stand; only a live character turns.
  if (!alive(item) || !held(key)) item->goal_state = kStateStand;
  if (alive(item)) turn(kWalkTurnLimit);
}
}   // namespace

void PlayerStepRightControl(Item* item, CollisionProbe*) { side_step(item, kInputStepRight); }
void PlayerStepLeftControl(Item* item, CollisionProbe*) { side_step(item, kInputStepLeft); }

void PlayerSlideControl(Item* item, CollisionProbe*) {
  camera_state.flags = 2;
  camera_state.target_elevation = -8190;
  // Jump leaves a forward slide as a forward jump.
  if (held(kInputJump)) item->goal_state = kStateForwardJump;
}

void PlayerJumpBackControl(Item* item, CollisionProbe*) {
  camera_state.target_angle = 24570;
  fall_when_fast(item);
}

void PlayerAirControl(Item* item, CollisionProbe*) { fall_when_fast(item); }

void PlayerFallBackControl(Item* item, CollisionProbe*) {
  fall_when_fast(item);
  if (held(kInputAction) && hands_free()) item->goal_state = kStateReach;
}

void PlayerShimmyLeftControl(Item* item, CollisionProbe* probe) {
  ledge_view(probe);
  if (!held(kInputLeft | kInputStepLeft)) item->goal_state = kStateHang;
}

void PlayerShimmyRightControl(Item* item, CollisionProbe* probe) {
  ledge_view(probe);
  if (!held(kInputRight | kInputStepRight)) item->goal_state = kStateHang;
}

void PlayerSlideBackControl(Item* item, CollisionProbe*) {
  // Jump from a backward slide becomes the jump back.
  if (held(kInputJump)) item->goal_state = kStateJumpBack;
}

void PlayerPushPullControl(Item*, CollisionProbe* probe) {
  push_out_off(probe);
  camera_state.flags = 1;
  camera_state.target_elevation = -4550;
  camera_state.target_angle = 6370;
}

void PlayerGripControl(Item* item, CollisionProbe* probe) {
  push_out_off(probe);
  camera_state.target_angle = 13650;
  // Releasing action lets go.
  if (!held(kInputAction)) item->goal_state = kStateStand;
}

void PlayerPickUpControl(Item*, CollisionProbe* probe) {
  push_out_off(probe);
  camera_hint(-23660, -2730, 1024);
}

void PlayerSwitchControl(Item*, CollisionProbe* probe) {
  push_out_off(probe);
  camera_hint(14560, -4550, 1024);
}

void PlayerKeyPuzzleControl(Item*, CollisionProbe* probe) {
  push_out_off(probe);
  camera_hint(-14560, -4550, 1024);
}

void PlayerSeizedControl(Item*, CollisionProbe*) {
  camera_state.flags = 1;
  camera_state.target_elevation = -4550;
  camera_state.target_angle = 30940;
}

void PlayerReceptacleControl(Item* item, CollisionProbe* probe) {
  push_out_off(probe);
  // Sparkles at the two hand meshes in kHandMeshes.
  SpawnSparkles(item, kHandMeshes);
}

void PlayerTransformationControl(Item* item, CollisionProbe* probe) {
  // Clears the fall and the item push, then matches the frame offset within the current animation
  // against kTransformSchedule.
  item->status &= uint16_t(~kStatusFalling);
  push_out_off(probe);
  const bool anim_ok = anim_records && item->anim >= 0 && item->anim < anim_count;
  // With no valid animation n is -1, which no entry matches, so nothing swaps.
  const int32_t n = anim_ok ? item->frame - anim_records[item->anim].first_frame : -1;
  const ObjectType& body = object_types[kObjPlayerBody];
  for (const MeshSwap& swap : kTransformSchedule) {
    if (swap.frame != n) continue;
    // The bits are recorded even when no pointer can be copied; a copy needs the slot below both
    // kPlayerBodyMeshCount and the body's mesh_count and a valid mesh index.
    player.swapped_meshes |= swap.slots;
    for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k) {
      const int32_t index = body.first_mesh + k;
      if ((swap.slots & (1u << k)) && mesh_pointers && k < body.mesh_count && index >= 0 && index < mesh_pointer_count)
        player.body_meshes[k] = mesh_pointers[index];
    }
  }
  // Sparkles run every frame on every slot swapped so far; after offset 70, slots 2, 3 and 6
  // sparkle.
  if (player.swapped_meshes) SpawnSparkles(item, player.swapped_meshes);
}

void PlayerSwanDiveControl(Item* item, CollisionProbe* probe) {
  // Sets item push and clears item hit in one write.
  probe->flags = uint8_t((probe->flags | kProbeItemsPush) & ~kProbeItemsHit);
  // Past kFallFromSpeed the dive becomes its falling form, whose landing kills at high speed.
  if (item->fall_speed > kFallFromSpeed) item->goal_state = kStateSwanDiveFall;
}

void PlayerSwanDiveFallControl(Item* item, CollisionProbe* probe) {
  probe->flags = uint8_t((probe->flags | kProbeItemsPush) & ~kProbeItemsHit);
  // The same 5% per frame speed loss as the fall.
  item->speed = int16_t(item->speed * 95 / 100);
}

void PlayerClimbOutControl(Item*, CollisionProbe* probe) {
  push_out_off(probe);
  camera_state.flags = 1;
}
