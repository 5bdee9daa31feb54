// The animation step of every item but the player, and the moves it makes.
#pragma once
#include <cstdint>

struct Item;

// Animation command opcodes in anim_commands.
enum AnimCommandOp : int16_t {
  kAnimMove = 1,          // x, y, z: at the end
  kAnimJump = 2,          // fall speed, speed: at the end
  kAnimHandsFree = 3,     // at the end (the player's own step acts on it)
  kAnimDeactivate = 4,    // at the end
  kAnimSound = 5,         // frame, sound effect
  kAnimScripted = 6,      // frame, scripted effect
};

// One frame of the item's animation with its commands and its movement.
void AdvanceItemAnimation(Item* item);
// 1 when the item switched to another animation toward its goal state.
int32_t ApplyStateChange(Item* item, int32_t anim);
// Moves the item by an offset in its own frame (z along its facing).
void MoveItemLocal(Item* item, int32_t dx, int32_t dy, int32_t dz);
