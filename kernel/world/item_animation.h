// The animation step of every item but the player, and the moves it makes.
#pragma once
#include <cstdint>

#include "kernel/world/level.h"

struct Item;

// Animation command opcodes in anim_commands.
enum AnimCommandOp : int16_t {
  kAnimMove = 1,         // x, y, z: at the end
  kAnimJump = 2,         // fall speed, speed: at the end
  kAnimHandsFree = 3,    // at the end (the player's own step acts on it)
  kAnimDeactivate = 4,   // at the end
  kAnimSound = 5,        // frame, sound effect
  kAnimScripted = 6,     // frame, scripted effect
};

// One frame of the item's animation with its commands and its movement.
void AdvanceItemAnimation(Item* item);
// 1 when the item switched to another animation toward its goal state.
int32_t ApplyStateChange(Item* item, int32_t anim);
// Moves the item by an offset in its own frame (z along its facing).
void MoveItemLocal(Item* item, int32_t dx, int32_t dy, int32_t dz);

// One command of an animation's stream: its opcode and its argument words.
struct AnimCommand {
  int16_t op;
  int16_t args[3];
};

// Calls on(command) for each command of the animation's stream, in order.
// The level's table bounds every read (the loader checks only where a
// stream starts): a stream that would run past it ends there, and missing
// argument words read as 0.
template <class F>
void ForEachAnimCommand(const AnimRecord& anim, F on) {
  int32_t at = anim.first_command;
  auto next = [&]() -> int16_t {
    const bool inside = at >= 0 && at < anim_command_count;
    const int16_t word = inside ? anim_commands[at] : int16_t(0);
    ++at;
    return word;
  };
  for (int32_t n = 0; n < anim.command_count && at >= 0 && at < anim_command_count; ++n) {
    AnimCommand c{next(), {0, 0, 0}};
    const bool two = c.op == kAnimJump || c.op == kAnimSound || c.op == kAnimScripted;
    const int32_t argc = c.op == kAnimMove ? 3 : two ? 2 : 0;
    for (int32_t i = 0; i < argc; ++i) c.args[i] = next();
    on(c);
  }
}

// 1 when animation `anim` deactivates its item at its end: a move that comes
// to an end (a block's push or slide) rather than a pose the item rests in.
int32_t AnimationDeactivatesAtEnd(int32_t anim);

// The scripted effect a frame command names, run when the item is on its frame.
void RunScriptedFrameCommand(Item* item, const AnimCommand& command);

// The scripted effects: run by animation commands and by flip triggers. The
// routines are the objects' (objects/effect_objects.h), above the world:
// EffectObjectsToProgramStart fills the table at program start.
constexpr int32_t kScriptedEffectCount = 17;
using ScriptedEffectRoutine = void (*)(Item* item);   // item null from a trigger
extern ScriptedEffectRoutine scripted_effect_routines[kScriptedEffectCount];
// The scripted effect a flip trigger started; -1 when none.
extern int32_t scripted_effect;
// Calls made by the running scripted effect so far.
extern int32_t scripted_effect_timer;
