// The animation step of every item but the player: state changes toward the
// goal state, the end and frame commands of an animation, speeds, gravity
// and the move along the item's heading.
#include "kernel/world/item_animation.h"

#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/sound_effects.h"
#include "render/geometry/maths.h"

ScriptedEffectRoutine scripted_effect_routines[kScriptedEffectCount] = {};
int32_t scripted_effect = -1;
int32_t scripted_effect_timer = 0;

namespace {

constexpr int16_t kFastFallLimit = 128;   // fall speed below which gravity pulls 6, else 1

bool anim_ok(int32_t anim) { return anim >= 0 && anim < anim_count; }

// Runs once the frame passes the last frame, before the switch to the next animation; only move,
// jump and deactivate act here.
void run_end_commands(Item* item, const AnimRecord& anim) {
  ForEachAnimCommand(anim, [item](const AnimCommand& c) {
    switch (c.op) {
      case kAnimMove:
        MoveItemLocal(item, c.args[0], c.args[1], c.args[2]);
        break;
      case kAnimJump:
        item->fall_speed = c.args[0];
        item->speed = c.args[1];
        item->status |= kStatusFalling;
        break;
      case kAnimDeactivate:
        SetItemStatus(item, kItemDeactivated);
        break;
      default:   // hands free, sounds, scripted effects and unknown opcodes
        break;
    }
  });
}

void run_frame_commands(Item* item, const AnimRecord& anim) {
  ForEachAnimCommand(anim, [item](const AnimCommand& c) {
    // The stream is scanned every frame, and a sound plays only on the frame equal to its first
    // argument.
    if (c.op == kAnimSound && item->frame == c.args[0]) {
      // The room's water bit: heard only while the camera's room is alike.
      const int32_t water = (item->room >= 0 && item->room < room_count) ? (rooms[item->room].flags & kRoomWater) : 0;
      mn_play_effect(c.args[1], &item->pose, water);
    }
    if (c.op == kAnimScripted) RunScriptedFrameCommand(item, c);
  });
}

}   // namespace

void RunScriptedFrameCommand(Item* item, const AnimCommand& c) {
  // The index comes from the level: one outside the table runs nothing.
  if (item->frame == c.args[0] && c.args[1] >= 0 && c.args[1] < kScriptedEffectCount)
    scripted_effect_routines[c.args[1]](item);
}

// The result is 1 when any command in the stream is a deactivate, wherever it sits.
int32_t AnimationDeactivatesAtEnd(int32_t anim) {
  if (!anim_ok(anim)) return 0;
  bool deactivates = false;
  ForEachAnimCommand(anim_records[anim],
                     [&deactivates](const AnimCommand& c) { deactivates |= c.op == kAnimDeactivate; });
  return deactivates;
}

// Searches this animation's changes for one whose goal matches, then that change's ranges for a
// frame window holding the current frame; the first match wins. Only anim and frame are set, and
// the caller updates the state. An index outside a table stops that scan.
int32_t ApplyStateChange(Item* item, int32_t anim) {
  if (item->current_state == item->goal_state || !anim_ok(anim)) return 0;
  const AnimRecord& record = anim_records[anim];
  for (int32_t c = 0; c < record.change_count; ++c) {
    const int32_t ci = record.first_change + c;
    if (ci < 0 || ci >= anim_change_count) break;
    const AnimStateChange& change = anim_changes[ci];
    if (change.goal_state != item->goal_state) continue;
    for (int32_t k = 0; k < change.range_count; ++k) {
      const int32_t ri = change.first_range + k;
      if (ri < 0 || ri >= anim_range_count) break;
      const AnimRange& range = anim_ranges[ri];
      if (item->frame >= range.first_frame && item->frame <= range.last_frame) {
        item->anim = range.next_anim;
        item->frame = range.next_frame;
        return 1;
      }
    }
  }
  return 0;
}

void AdvanceItemAnimation(Item* item) {
  if (!anim_ok(item->anim)) return;   // an item without a model has nothing to animate
  item->touch_bits = 0;
  item->status &= uint16_t(~kStatusHit);
  // The frame advances before the state change, so the ranges are compared against the new frame.
  ++item->frame;

  const AnimRecord* anim = &anim_records[item->anim];
  // The record is read again after a switch; required_state clears once the item reaches it.
  if (anim->change_count > 0 && ApplyStateChange(item, item->anim) && anim_ok(item->anim)) {
    anim = &anim_records[item->anim];
    item->current_state = anim->state;
    if (item->required_state == item->current_state) item->required_state = 0;
  }

  // Past the end, the finished animation's end commands run, then the item moves to the next
  // animation and its goal state is reset as well; an invalid next animation returns without
  // moving.
  if (item->frame > anim->last_frame) {
    run_end_commands(item, *anim);
    item->anim = anim->next_anim;
    item->frame = anim->next_frame;
    if (!anim_ok(item->anim)) return;
    anim = &anim_records[item->anim];
    item->current_state = item->goal_state = anim->state;
    if (item->required_state == item->current_state) item->required_state = 0;
  }

  run_frame_commands(item, *anim);

  if (item->status & kStatusFalling) {
    // Fall speed 120 becomes 126 and 130 becomes 131.
    item->fall_speed = int16_t(item->fall_speed + (item->fall_speed < kFastFallLimit ? 6 : 1));
    item->pose.y += item->fall_speed;
  } else {
    // Speed and acceleration are 16.16 fixed point: speed 0x20000 with acceleration 0x8000 at four
    // frames past the first gives 0x40000, which is speed 4. A falling item keeps its last speed.
    int64_t speed = anim->speed;
    if (anim->acceleration) speed += int64_t(item->frame - anim->first_frame) * anim->acceleration;
    item->speed = int16_t(speed >> 16);
  }
  item->pose.x += (item->speed * Sine(item->pose.yaw)) >> 14;
  item->pose.z += (item->speed * Cosine(item->pose.yaw)) >> 14;
}

void MoveItemLocal(Item* item, int32_t dx, int32_t dy, int32_t dz) {
  const int32_t c = Cosine(item->pose.yaw);
  const int32_t s = Sine(item->pose.yaw);
  // The 64-bit products keep large offsets from overflowing before the >>14; with yaw 0 the item
  // moves dz along z and dx along x.
  item->pose.x += int32_t((int64_t(dx) * c + int64_t(dz) * s) >> 14);
  item->pose.z += int32_t((int64_t(dz) * c - int64_t(dx) * s) >> 14);
  item->pose.y += dy;
}
