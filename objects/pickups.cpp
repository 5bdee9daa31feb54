// The player's dealings with objects she walks up to: picking things up on
// land and underwater, the artefacts and the receptacle (which hand the view
// to the recorded in-level camera), wall switches, keyholes and puzzle
// holes, and the floor triggers' tests that react to a used switch, an
// opened keyhole and a picked-up object.
#include "objects/pickups.h"

#include <cstdlib>

#include "frontend/inventory.h"
#include "frontend/overlay.h"
#include "kernel/world/camera.h"
#include "kernel/world/collision.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/triggers.h"
#include "objects/player.h"
#include "platform/input.h"

// Where the player stood when a keyhole or puzzle hole last refused her; same_place compares it
// exactly, so the refusal sound plays once per standing spot until she moves.
Vector3 refusal_position;

// Reset at program start, so the first refusal of a session compares against this cleared
// position.
void PickupsToProgramStart() { refusal_position = Vector3{}; }

namespace {

constexpr InteractLimits kPickupOnLand{-256, 256, -100, 100, -256, 100, -1820, 1820, 0, 0, 0, 0};
constexpr Vector3 kPickupOnLandOffset{0, 0, -100};
constexpr InteractLimits kPickupUnderwater{-512, 512, -512, 512, -512, 512, -8190, 8190, -8190, 8190, -8190, 8190};
constexpr Vector3 kPickupUnderwaterOffset{0, -200, -350};
constexpr InteractLimits kWallSwitch{-200, 200, 0, 0, 312, 512, -1820, 1820, -5460, 5460, -1820, 1820};
constexpr InteractLimits kUnderwaterSwitch{-1024,  1024,  -1024,  1024,  -1024,  512,
                                           -14560, 14560, -14560, 14560, -14560, 14560};
constexpr Vector3 kUnderwaterSwitchOffset{0, 0, 108};
constexpr InteractLimits kKeyhole{-200, 200, 0, 0, 312, 512, -1820, 1820, -5460, 5460, -1820, 1820};
constexpr Vector3 kKeyholeOffset{0, 0, 362};
constexpr Vector3 kPuzzleHoleOffset{0, 0, 327};
constexpr InteractLimits kArtefactPickup{-256, 256, 540, 740, -350, -200, -1820, 1820, 0, 0, 0, 0};
constexpr Vector3 kArtefactPickupOffset{0, 640, -310};
constexpr InteractLimits kHeldArtefact{-256, 256, 206, 306, -862, -200, -1820, 1820, 0, 0, 0, 0};
constexpr Vector3 kHeldArtefactOffset{0, 280, -407};
constexpr InteractLimits kReceptacle{-700, 700, 284, 996, -700, 700, -1820, 1820, -5460, 5460, -1820, 1820};

// The object is tilted nose-down underwater, and the interact box is measured in that tilted
// frame.
constexpr int16_t kUnderwaterPickupPitch = -4550;
constexpr int32_t kRefusalSound = 2;
constexpr int16_t kShotgunPickup = 85;
constexpr int16_t kShotgunModel = 2;
constexpr int32_t kGunOnBackSlot = 7;
constexpr int16_t kFirstKeyhole = 137, kFirstKey = 133;
constexpr int16_t kFirstPuzzleHole = 118, kFirstPuzzleItem = 114, kFirstFilledHole = 122;
constexpr int16_t kNoChoice = -1;
// The body object's sequences: the artefact and receptacle one, then the
// transformation.
constexpr int32_t kBodyArtefactAnim = 0, kBodyTransformAnim = 1;
constexpr int16_t kArtefactGivenAfter = 44;   // frames into the artefact sequence
constexpr int16_t kHeldArtefactTurn = -16384;
constexpr int32_t kReceptacleDeadly = 511;   // at most this far on both axes
// The receptacle accepts only object 127 from the inventory and puts object 110 in its place.
constexpr int16_t kReceptacleTakes = 127, kReceptacleGives = 110;

bool action_held() { return (input_bits & kInputAction) != 0; }
bool falling(const Item* item) { return (item->status & kStatusFalling) != 0; }
// inventory_choice holds the object picked in the inventory; kNoChoice means nothing is waiting to
// be used.
bool choice_pending() { return inventory_choice != kNoChoice; }

bool same_place(const Item* p) {
  return p->pose.x == refusal_position.x && p->pose.y == refusal_position.y && p->pose.z == refusal_position.z;
}
void remember_place(const Item* p) { refusal_position = {p->pose.x, p->pose.y, p->pose.z}; }

// Only linked onto the active list when not on it already, so a second use does not link it twice.
void activate(int16_t item_number) {
  if (!(items[item_number].status & kStatusOnActiveList)) ActivateItem(item_number);
}

// The object goes to the inventory and leaves the level.
void give_object(int16_t item_number) {
  Item* item = &items[item_number];
  // Picking up the shotgun also puts its model's on-back mesh onto the player's body slot 7, but
  // only when that mesh index lies inside the loaded mesh table.
  if (item->object == kShotgunPickup) {
    const int32_t mesh = object_types[kShotgunModel].first_mesh + kGunOnBackSlot;
    if (mesh_pointers != nullptr && mesh >= 0 && mesh < mesh_pointer_count)
      player.body_meshes[kGunOnBackSlot] = mesh_pointers[mesh];
  }
  AddPickupIcon(item->object);
  GiveInventoryItem(item->object);
  SetItemStatus(item, kItemInvisible);
  UnlinkItemFromRoom(item_number);
  // Each object given this way counts once toward the saved pickup total; the item stays in the
  // array but is invisible and out of its room.
  ++save_record.pickups;
}

// The shared part of keyholes and puzzle holes: `needed` is the object the
// hole takes, `state` the player's action. 1 when the player started it.
void use_hole(int16_t item_number, Item* p, const Vector3& offset, int16_t needed, int16_t state) {
  Item* hole = &items[item_number];
  if (p->current_state != kStateStand || !(choice_pending() || action_held()) || player.hands != kHandsFree ||
      falling(p) || !IsPlayerInInteractBox(&kKeyhole, hole, p))
    return;

  // A hole that is active or has been used refuses. The place is remembered first, so standing
  // still with action held does not repeat the sound every frame.
  if (GetItemStatus(*hole) != kItemInactive) {   // used already
    if (!same_place(p)) {
      remember_place(p);
      mn_play_effect(kRefusalSound, &p->pose, 0);
    }
    return;
  }
  if (!choice_pending()) {
    RunInventory(2);
    // Closing the inventory without a choice does nothing more, unless the key ring is empty. Then
    // the code goes on with kNoChoice, which never matches `needed`, and a refusal sounds.
    if (inventory_choice == kNoChoice && keys_ring_count > 0) return;   // closed without a choice
  }
  // Moving the remembered height one unit below her makes same_place false, so a choice made from
  // the inventory always sounds its refusal when it is wrong.
  if (choice_pending()) refusal_position.y = p->pose.y - 1;   // a wrong choice always refuses
  const bool match = inventory_choice == needed;
  inventory_choice = kNoChoice;
  if (!match) {
    if (!same_place(p)) mn_play_effect(kRefusalSound, &p->pose, 0);
  } else {
    SnapPlayerToItem(&offset, hole, p);
    // The key or puzzle piece is taken only when her animation reaches the use state; if it never
    // does, the hole stays inactive and the object stays in the inventory.
    if (StartPlayerAction(p, state, kStateStand)) {
      TakeInventoryItem(needed);
      SetItemStatus(hole, kItemActive);
      player.hands = kHandsBusy;
    }
  }
  // Remembered on every path past the inventory, matched or not, so the next frame at this spot
  // stays silent.
  remember_place(p);
}

// The animation of sequence `which` of the body object; -1 when the level
// lacks it.
int32_t body_sequence(int32_t which) {
  const ObjectType& body = object_types[kObjPlayerBody];
  const int32_t anim = body.first_anim + which;
  // -1 when the body object is not loaded, has no animations, or the sequence index would run past
  // the animation table.
  if (!(body.flags & kObjLoaded) || body.first_anim < 0 || anim_records == nullptr || anim >= anim_count) return -1;
  return anim;
}

// Puts her on sequence `which` at its first frame, in `state`; false (and
// nothing changed) when the level lacks that animation.
bool start_body_sequence(Item* p, int32_t which, int16_t state) {
  const int32_t anim = body_sequence(which);
  if (anim < 0) return false;
  p->anim = int16_t(anim);
  p->frame = anim_records[anim].first_frame;
  p->current_state = p->goal_state = state;
  return true;
}

// The recorded in-level camera takes over from its first key, its keys
// placed around her as she stands now.
void start_cut_scene_camera(const Item* p, int16_t turn) {
  cut_scene_frame = 0;
  // The camera keys are placed relative to this origin, and their yaw is her facing plus `turn`.
  // The held artefact passes -16384, turning the keys a quarter turn one way.
  cut_scene_origin = CutSceneOrigin{p->pose.x, p->pose.y, p->pose.z, int16_t(p->pose.yaw + turn)};
  camera_state.type = kCameraCutSceneType;
}

bool free_to_act(const Item* p) { return player.hands == kHandsFree && !falling(p) && p->current_state == kStateStand; }

// The two artefacts: `give` when this one goes to the inventory at its frame.
void artefact_collision(int16_t item_number, Item* p, const InteractLimits& limits, const Vector3& offset, bool give,
                        int16_t turn) {
  Item* item = &items[item_number];
  item->pose.pitch = 0;
  item->pose.roll = 0;
  // KEPT: the artefact turns to face her, so the box is measured along her
  // facing (its yaw range is nil); a held one visibly turns with her.
  item->pose.yaw = p->pose.yaw;
  if (!IsPlayerInInteractBox(&limits, item, p)) return;
  if (p->current_state == kStatePickUp) {
    const bool anim_ok = anim_records != nullptr && p->anim >= 0 && p->anim < anim_count;
    // Only the pickup artefact is given, and only on the exact frame 44 past the start of her
    // current animation; every other frame of the pickup just returns.
    if (give && anim_ok && p->frame == anim_records[p->anim].first_frame + kArtefactGivenAfter)
      give_object(item_number);
    return;
  }
  // Nothing starts when the body sequence is missing, so the player is never snapped to an
  // artefact she cannot pick up.
  if (!action_held() || !free_to_act(p) || body_sequence(kBodyArtefactAnim) < 0) return;
  SnapPlayerToItem(&offset, item, p);
  start_body_sequence(p, kBodyArtefactAnim, kStatePickUp);
  player.hands = kHandsBusy;
  start_cut_scene_camera(p, turn);
}

}   // namespace

// Sets the goal and steps her animation up to kMaxActionSteps times until the current state
// becomes `state`. The goal is then set to `back`, so once the action plays out she returns there.
// It returns 1 only when the state was reached.
int32_t StartPlayerAction(Item* p, int16_t state, int16_t back) {
  p->goal_state = state;
  for (int32_t step = 0; step < kMaxActionSteps && p->current_state != state; ++step) AdvancePlayerAnimation(p);
  p->goal_state = back;
  return p->current_state == state;
}

void CollectibleCollision(int16_t item_number, Item* p, CollisionProbe*) {
  Item* item = &items[item_number];
  item->pose.roll = 0;
  item->pose.yaw = p->pose.yaw;   // the box is measured along her facing

  // On land and underwater the object is given on a fixed frame of the pickup state; in any other
  // water state nothing happens.
  if (player.water_state == kOnLand) {
    item->pose.pitch = 0;
    if (!IsPlayerInInteractBox(&kPickupOnLand, item, p)) return;
    if (p->current_state == kStatePickUp) {
      if (p->frame == kPickUpFrame) give_object(item_number);
      return;
    }
    if (action_held() && player.hands == kHandsFree && !falling(p) && p->current_state == kStateStand) {
      SnapPlayerToItem(&kPickupOnLandOffset, item, p);
      if (StartPlayerAction(p, kStatePickUp, kStateStand)) player.hands = kHandsBusy;
    }
  } else if (player.water_state == kUnderwater) {
    item->pose.pitch = kUnderwaterPickupPitch;
    if (!IsPlayerInInteractBox(&kPickupUnderwater, item, p)) return;
    if (p->current_state == kStatePickUp) {
      if (p->frame == kUnderwaterPickUpFrame) give_object(item_number);
      return;
    }
    // Underwater she must be treading water and WalkPlayerToItem must succeed first. This path
    // leaves player.hands as it was.
    if (action_held() && p->current_state == kStateUnderwaterTread &&
        WalkPlayerToItem(&kPickupUnderwaterOffset, item, p))
      StartPlayerAction(p, kStatePickUp, kStateUnderwaterTread);
  }
}

void ArtefactPickupCollision(int16_t item_number, Item* p, CollisionProbe*) {
  artefact_collision(item_number, p, kArtefactPickup, kArtefactPickupOffset, true, 0);
}

void ArtefactCollision(int16_t item_number, Item* p, CollisionProbe*) {
  artefact_collision(item_number, p, kHeldArtefact, kHeldArtefactOffset, false, kHeldArtefactTurn);
}

void ReceptacleCollision(int16_t item_number, Item* p, CollisionProbe*) {
  Item* receptacle = &items[item_number];
  // The differences are taken in 64 bits so subtracting two far-apart 32-bit coordinates cannot
  // overflow before std::abs.
  const int64_t dx = int64_t(p->pose.x) - receptacle->pose.x, dz = int64_t(p->pose.z) - receptacle->pose.z;
  // Standing still on it is fatal: it turns her to metal.
  if (p->current_state == kStateStand && !falling(p) && std::abs(dx) <= kReceptacleDeadly &&
      std::abs(dz) <= kReceptacleDeadly) {
    // Without the transformation sequence she is left alone: no death, no camera change.
    if (!start_body_sequence(p, kBodyTransformAnim, kStateTransformDeath)) return;
    player.hands = kHandsBusy;
    player.weapon = kWeaponNone;
    // Hit points and air both go to -1, and falling is cleared so she stays put during the
    // sequence the camera shows.
    p->hit_points = -1;
    player.air = -1;
    p->status &= uint16_t(~kStatusFalling);
    start_cut_scene_camera(p, 0);
    return;
  }
  if (!(choice_pending() || action_held()) || !free_to_act(p)) return;
  // Her yaw is rounded to the nearest quarter turn. For example, yaw 0x3000 plus 0x2000 is 0x5000,
  // and shifting by 14 gives quadrant 1, so the receptacle is set to 0x4000 before the box test.
  const int32_t quadrant = uint16_t(uint16_t(p->pose.yaw) + 0x2000) >> 14;
  receptacle->pose.yaw = int16_t(quadrant * 0x4000);
  if (!IsPlayerInInteractBox(&kReceptacle, receptacle, p)) return;
  if (!choice_pending()) RunInventory(2);
  if (inventory_choice != kReceptacleTakes) return;
  if (!start_body_sequence(p, kBodyArtefactAnim, kStateUseReceptacle)) return;
  // Object 110 is given only when 127 was really taken from the inventory.
  if (TakeInventoryItem(kReceptacleTakes)) GiveInventoryItem(kReceptacleGives);
  player.hands = kHandsBusy;
}

// A hidden item starts invisible, the same status a taken object gets, which is what
// CollectibleTriggerTest looks for.
void InitHiddenItem(int16_t item_number) { SetItemStatus(&items[item_number], kItemInvisible); }

void LeverControl(int16_t item_number) {
  Item* item = &items[item_number];
  item->flags |= kItemCodeBits;
  // When its trigger is no longer live, the lever's goal goes to state 1 and its timer is cleared,
  // so it animates back.
  if (!IsItemTriggered(item)) {   // its timer ran out: it flips back
    item->goal_state = 1;
    item->timer = 0;
  }
  AdvanceItemAnimation(item);
}

void LeverCollision(int16_t item_number, Item* p, CollisionProbe*) {
  Item* lever = &items[item_number];
  if (!action_held() || GetItemStatus(*lever) != kItemInactive || player.hands != kHandsFree || falling(p) ||
      p->current_state != kStateStand || !IsPlayerInInteractBox(&kWallSwitch, lever, p))
    return;
  // Only a lever resting in state 0 or 1 can be used; it is not used while it is between them.
  if (lever->current_state != 0 && lever->current_state != 1) return;
  p->pose.yaw = lever->pose.yaw;
  // From state 1 she plays the switch-on action and the lever heads to 0; from 0 she plays
  // switch-off and it heads to 1.
  const bool on = lever->current_state == 1;
  if (!StartPlayerAction(p, on ? kStateSwitchOn : kStateSwitchOff, kStateStand)) return;
  lever->goal_state = on ? 0 : 1;
  SetItemStatus(lever, kItemActive);
  player.hands = kHandsBusy;
  activate(item_number);
  AdvanceItemAnimation(lever);
}

void UnderwaterLeverCollision(int16_t item_number, Item* p, CollisionProbe*) {
  Item* lever = &items[item_number];
  if (!action_held() || GetItemStatus(*lever) != kItemInactive || player.water_state != kUnderwater ||
      p->current_state != kStateUnderwaterTread || !IsPlayerInInteractBox(&kUnderwaterSwitch, lever, p))
    return;
  if (lever->current_state != 0 && lever->current_state != 1) return;
  if (!WalkPlayerToItem(&kUnderwaterSwitchOffset, lever, p)) return;
  // Her vertical drift is stopped before the action so she does not sink or rise while the switch
  // animation runs.
  p->fall_speed = 0;
  if (!StartPlayerAction(p, kStateSwitchOn, kStateUnderwaterTread)) return;
  player.hands = kHandsBusy;
  lever->goal_state = lever->current_state == 0 ? 1 : 0;
  SetItemStatus(lever, kItemActive);
  activate(item_number);
  AdvanceItemAnimation(lever);
}

void LockCollision(int16_t item_number, Item* p, CollisionProbe*) {
  const int16_t object = items[item_number].object;
  // Only keyholes 137 to 140 take keys, each its own key from 133 on. For example, keyhole 139
  // takes key 133 + 2 = 135.
  if (object < kFirstKeyhole || object > kFirstKeyhole + 3) return;
  use_hole(item_number, p, kKeyholeOffset, int16_t(kFirstKey + object - kFirstKeyhole), kStateUseKey);
}

void SocketCollision(int16_t item_number, Item* p, CollisionProbe*) {
  Item* hole = &items[item_number];
  const int16_t object = hole->object;
  if (object < kFirstPuzzleHole || object > kFirstPuzzleHole + 3) return;
  if (p->current_state == kStateUsePuzzle) {
    // On the placing frame the hole's object becomes its filled form. For example, hole 120 takes
    // piece 116 and becomes 124.
    if (p->frame == kPuzzlePlacedFrame && IsPlayerInInteractBox(&kKeyhole, hole, p))
      hole->object = int16_t(kFirstFilledHole + object - kFirstPuzzleHole);
    return;
  }
  use_hole(item_number, p, kPuzzleHoleOffset, int16_t(kFirstPuzzleItem + object - kFirstPuzzleHole), kStateUsePuzzle);
}

int32_t LeverTriggerTest(Item* item, int32_t timer) {
  // Only a lever whose move has finished, and is marked deactivated, fires the trigger; otherwise
  // it returns 0.
  if (GetItemStatus(*item) != kItemDeactivated) return 0;
  const int16_t n = int16_t(item - items);
  // A lever left in state 0 with a trigger timer becomes active again with that timer in frames.
  // Any other lever leaves the active list and becomes inactive, ready for LeverCollision again.
  if (item->current_state == 0 && timer > 0) {
    item->timer = TriggerFrames(timer);
    SetItemStatus(item, kItemActive);
  } else {
    if (item->status & kStatusOnActiveList) DeactivateItem(n);
    SetItemStatus(item, kItemInactive);
  }
  return 1;
}

int32_t LockTriggerTest(Item* item) {
  // Fires once the hole that use_hole made active has been used and her hands are free again.
  // Setting it to deactivated keeps it from firing twice.
  if (GetItemStatus(*item) != kItemActive || player.hands != kHandsFree) return 0;
  SetItemStatus(item, kItemDeactivated);
  return 1;
}

int32_t CollectibleTriggerTest(Item* item) {
  // Fires once for an object that is invisible, whether taken by give_object or hidden by
  // InitHiddenItem, then marks it deactivated so it does not fire again.
  if (GetItemStatus(*item) != kItemInvisible) return 0;
  SetItemStatus(item, kItemDeactivated);
  return 1;
}
