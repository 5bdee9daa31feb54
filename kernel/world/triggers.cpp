// Floor triggers: the condition test for the player or a heavy object, then
// the actions on items, the camera, water currents, the flip map, music and
// secrets; and how an item reads its trigger state.
#include "kernel/world/triggers.h"

#include "kernel/world/camera.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/floor_words.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/savegame.h"
#include "platform/cd_audio.h"

// Until the game installs its own routines, every switch, key and pickup test fails, enemies stay
// paused and deadly floors do nothing.
TriggerObjectRoutines trigger_object_routines = {
    [](int16_t, int32_t) { return int32_t(0); },
    [](Item*, int32_t) { return int32_t(0); },
    [](Item*) { return int32_t(0); },
    [](Item*) { return int32_t(0); },
    [](Item*) {},
};

namespace {

constexpr int32_t kFlipSwitchCount = 10;
constexpr int32_t kSecretCount = 16;
constexpr int32_t kSecretSoundTrack = 13;

// Trigger arguments come from the level: an action whose argument lies
// outside its table is ignored.
Item* named_item(int32_t argument) {
  // Arguments come from level data; anything outside the item table yields null and the action is
  // skipped.
  if (items == nullptr || argument < 0 || argument >= level_item_count) return nullptr;
  return &items[argument];
}
CameraPoint* named_camera(int32_t argument) {
  if (fixed_cameras == nullptr || argument < 0 || argument >= fixed_camera_count) return nullptr;
  return &fixed_cameras[argument];
}

// An action word holds its kind in the high bits and its argument in the low bits.
int32_t action_kind(uint16_t word) { return (word >> kActionShift) & kActionKindMask; }
int32_t action_argument(uint16_t word) { return word & kActionArgumentMask; }

bool looking_or_fighting() { return camera_state.type == kCameraLook || camera_state.type == kCameraCombat; }

// The code bits of `flags` after a trigger of `condition` with `code`.
uint16_t apply_code(uint16_t flags, uint16_t code, int32_t condition) {
  // A switch toggles the trigger's code bits, so pulling it twice undoes it; a pad-off trigger
  // clears them, and any other condition sets them.
  if (condition == kTriggerSwitch) return uint16_t(flags ^ code);
  if (condition == kTriggerPadOff) return uint16_t(flags & ~code);
  if (code) return uint16_t(flags | code);
  return flags;
}

// Only a player standing exactly on the floor counts, so a jump over a pad triggers nothing.
bool player_on_floor() { return player_item && player_item->pose.y == player_item->floor; }

void trigger_item(int16_t item_number, uint16_t trigger_word, int32_t condition) {
  Item& item = items[item_number];
  // An item finished by a once-only trigger takes no further timer or code changes.
  if (item.flags & kItemOneShot) return;   // completed by a once-only trigger
  item.timer = TriggerFrames(trigger_word & kTriggerTimerMask);
  item.flags = apply_code(item.flags, trigger_word & kTriggerCodeBits, condition);
  // The item starts only once all of its code bits are set; partial codes just store the flags.
  if ((item.flags & kItemCodeBits) != kItemCodeBits) return;

  // The once flag is set only when the code is complete, so partial hits can still be undone.
  if (trigger_word & kTriggerOnce) item.flags |= kItemOneShot;
  // Items already on the active list keep running; the new timer and flags still apply.
  if (item.status & kStatusOnActiveList) return;
  const bool intelligent =
      item.object >= 0 && item.object < kObjectTypeCount && (object_types[item.object].flags & kObjIntelligent);
  if (!intelligent) {
    SetItemStatus(&item, kItemActive);
    item.touch_bits = 0;
    ActivateItem(item_number);
    return;
  }
  // An inactive enemy is unpaused with 1; an invisible one with 0, and it becomes active only if
  // that call returns nonzero.
  switch (GetItemStatus(item)) {
    case kItemInactive:
      item.touch_bits = 0;
      SetItemStatus(&item, kItemActive);
      ActivateItem(item_number);
      trigger_object_routines.unpause_baddie(item_number, 1);
      break;
    case kItemInvisible:
      item.touch_bits = 0;
      if (trigger_object_routines.unpause_baddie(item_number, 0)) SetItemStatus(&item, kItemActive);
      ActivateItem(item_number);
      break;
    default:   // active or deactivated: left alone
      break;
  }
}

// camera_state.number is set even when nothing else changes. The switch is skipped in look or
// combat view, for combat triggers, when a timed switch is turned on, and when this is already the
// last camera (switches excepted).
void trigger_camera(int32_t argument, uint16_t extra, int32_t condition, uint16_t timer, bool switch_on,
                    int32_t heavy) {
  CameraPoint* point = named_camera(argument);
  if (point == nullptr || (point->flags & kTriggerOnce)) return;
  camera_state.number = int16_t(argument);
  if (looking_or_fighting() || condition == kTriggerCombat) return;
  if (condition == kTriggerSwitch && timer != 0 && switch_on) return;
  if (camera_state.number == camera_state.last && condition != kTriggerSwitch) return;
  camera_state.timer = TriggerFrames(extra & kTriggerTimerMask);
  if (extra & kTriggerOnce) point->flags |= kTriggerOnce;
  // The speed comes from the code bits of the extra word: a shifted value of 3 gives 3 * 8 + 1 =
  // 25.
  camera_state.speed = int16_t(((extra & kTriggerCodeBits) >> 9) * 8 + 1);
  // A heavy trigger sets the heavy fixed camera, which makes RunFloorTriggers skip
  // PickTriggerCamera afterwards.
  camera_state.type = heavy ? kCameraHeavyFixed : kCameraFixed;
}

void trigger_current(int32_t argument) {
  const CameraPoint* point = named_camera(argument);
  if (point == nullptr) return;
  // A current's point keeps its strength in the room field and its
  // navigation box in the flags.
  const int16_t box = int16_t(point->flags);
  LOT& lot = player.flow_lot;
  // The target is rewritten only when the current's box changes; strength is refreshed each time,
  // for example room field 3 gives 18.
  if (box != lot.required_box) {
    lot.target_x = point->x;
    lot.target_y = point->y;
    lot.target_z = point->z;
    lot.required_box = box;
  }
  player.flow_strength = int16_t(point->room * 6);
}

bool switch_complete(int32_t s) { return (flip_switches[s] & kTriggerCodeBits) == kTriggerCodeBits; }

// Flip action: 1 when the map should flip.
bool trigger_flip(int32_t s, uint16_t trigger_word, int32_t condition) {
  if (flip_switches[s] & kTriggerOnce) return false;
  const uint16_t code = trigger_word & kTriggerCodeBits;
  if (condition == kTriggerSwitch) flip_switches[s] ^= code;
  else if (code) flip_switches[s] |= code;
  if (switch_complete(s)) {
    if (trigger_word & kTriggerOnce) flip_switches[s] |= kTriggerOnce;
    return !rooms_flipped;
  }
  return rooms_flipped != 0;
}

// Each secret is one bit; only its first find is recorded and plays the secret track.
void trigger_secret(int32_t secret) {
  if (secret >= kSecretCount) return;
  const uint16_t found = GetSecretsFound();
  if (found & (1u << secret)) return;
  SetSecretsFound(uint16_t(found | (1u << secret)));
  S_StartMusicTrack(kSecretSoundTrack);
}

}   // namespace

// 1 stays one frame; any other value is seconds at 30 frames each, so 5 gives 150 and 0 gives 0.
int16_t TriggerFrames(int32_t timer) { return int16_t(timer == 1 ? 1 : timer * 30); }

// result 0: a camera action that is not the last camera, or is the last one while its timer has
// run out or in look or combat view; 1: the last camera is kept fixed; 2: no camera action was
// seen.
void PickTriggerCamera(int32_t, const uint16_t* first_action) {
  const int64_t at = FloorWordIndex(first_action);
  if (at < 0) return;
  FloorWordReader reader{uint32_t(at)};
  int32_t result = 2;   // no camera action seen
  for (;;) {
    uint16_t word = reader.Next();
    const int32_t argument = action_argument(word);
    switch (action_kind(word)) {
      case kActionCamera:
        word = reader.Next();   // the extra word holds the end bit
        if (argument == camera_state.last) {
          camera_state.number = int16_t(argument);
          if (camera_state.timer < 0 || looking_or_fighting()) {
            camera_state.timer = -1;
            result = 0;
          } else {
            camera_state.type = kCameraFixed;
            result = 1;
          }
        } else {
          result = 0;
        }
        break;
      case kActionLookAt:
        if (!looking_or_fighting()) {
          Item* item = named_item(argument);
          if (item) camera_state.item = item;
        }
        break;
      default:
        break;
    }
    if (word & kActionLast) break;
  }
  if (result == 0) {
    camera_state.item = nullptr;
  } else if (result == 2 && camera_state.item && (camera_state.item->status & kStatusSeen) &&
             camera_state.item != camera_state.last_item) {
    camera_state.item = nullptr;
  }
}

void RunFloorTriggers(const uint16_t* entry, int32_t heavy) {
  const int64_t start = FloorWordIndex(entry);
  if (start < 0) return;
  FloorWordReader reader{uint32_t(start)};
  uint16_t header = reader.Next();
  // A deadly floor burns only a player on the floor, not heavy objects; a deadly entry marked last
  // has no trigger after it.
  if ((header & kFloorTypeMask) == kFloorDeadly) {
    if (!heavy && player_on_floor()) trigger_object_routines.burn_player(player_item);
    if (header & kFloorLastEntry) return;
    header = reader.Next();   // the trigger that follows
  }

  const int32_t condition = (header >> kFloorConditionShift) & kFloorConditionMask;
  const uint16_t trigger_word = reader.Next();
  const uint16_t timer = trigger_word & kTriggerTimerMask;
  // Camera picking runs before the condition test, so it happens even when the trigger then fails.
  if (camera_state.type != kCameraHeavyFixed) PickTriggerCamera(condition, reader.Here());

  bool switch_on = false;
  if (heavy) {
    // Heavy objects set off only heavy triggers.
    if (condition != kTriggerHeavy) return;
  } else {
    switch (condition) {
      case kTriggerPad:
      case kTriggerPadOff:
        if (!player_on_floor()) return;
        break;
      case kTriggerSwitch:
      case kTriggerKey:
      case kTriggerPickup: {
        // The first action word names the item tested; it is not run.
        const uint16_t tested_word = reader.Next();
        Item* tested = named_item(action_argument(tested_word));
        if (tested == nullptr) return;
        if (condition == kTriggerSwitch) {
          if (!trigger_object_routines.lever_test(tested, timer)) return;
          switch_on = tested->current_state == 1;
        } else if (condition == kTriggerKey) {
          if (!trigger_object_routines.lock_test(tested)) return;
        } else if (!trigger_object_routines.collectible_test(tested)) {
          return;
        }
        // A tested item marked last means no action follows, so nothing runs.
        if (tested_word & kActionLast) return;   // nothing follows the tested item
        break;
      }
      case kTriggerHeavy:
      case kTriggerNever:
        return;
      case kTriggerCombat:
        if (player.hands != kHandsWeaponReady) return;
        break;
      default:   // plain, and every unnamed condition
        break;
    }
  }

  // The look-at target and scripted effect are held until every action has run: the target applies
  // only under a fixed camera, the effect only when the map flips.
  int32_t look_at = -1;
  int32_t scripted = -1;
  bool flip = false;
  for (;;) {
    uint16_t word = reader.Next();
    const int32_t argument = action_argument(word);
    switch (action_kind(word)) {
      case kActionObject:
        if (named_item(argument)) trigger_item(int16_t(argument), trigger_word, condition);
        break;
      case kActionCamera: {
        const uint16_t extra = reader.Next();
        trigger_camera(argument, extra, condition, timer, switch_on, heavy);
        word = extra;   // the end bit sits in the extra word
        break;
      }
      case kActionCurrent:
        trigger_current(argument);
        break;
      case kActionFlip:
        // Flip arguments beyond the 10 switches are ignored.
        if (argument < kFlipSwitchCount && trigger_flip(argument, trigger_word, condition)) flip = true;
        break;
      case kActionFlipOn:
        if (argument < kFlipSwitchCount && switch_complete(argument) && !rooms_flipped) flip = true;
        break;
      case kActionFlipOff:
        if (argument < kFlipSwitchCount && switch_complete(argument) && rooms_flipped) flip = true;
        break;
      case kActionLookAt:
        if (named_item(argument)) look_at = argument;
        break;
      case kActionEndLevel:
        level_finished = 1;
        break;
      case kActionMusic:
        MusicTriggerFilter(argument, trigger_word, condition);
        break;
      case kActionScriptedEffect:
        if (argument < kScriptedEffectCount) scripted = argument;
        break;
      case kActionSecret:
        trigger_secret(argument);
        break;
      default:
        break;
    }
    if (word & kActionLast) break;
  }

  // The look-at argument was checked by named_item, so the index is in range.
  if (look_at >= 0 && (camera_state.type == kCameraFixed || camera_state.type == kCameraHeavyFixed))
    camera_state.item = &items[look_at];

  if (flip) {
    ToggleFlipRooms();
    if (scripted >= 0) {
      scripted_effect = scripted;
      scripted_effect_timer = 0;
    }
  }
}

// Reversed items read off while triggered. Timer 0 stays on; a positive timer counts down once per
// call, so timer 2 reads on twice and then off, with -1 marking the expiry.
int32_t IsItemTriggered(Item* item) {
  const int32_t on = (item->flags & kItemReverse) ? 0 : 1;
  if ((item->flags & kItemCodeBits) != kItemCodeBits) return 1 - on;
  if (item->timer == 0) return on;
  if (item->timer == -1) return 1 - on;
  if (--item->timer == 0) item->timer = -1;
  return on;
}
