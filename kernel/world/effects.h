// The effect pool: short-lived things (blood, sparks, splashes, debris,
// missiles), 100 per level, with a free list, an active list and per-room
// lists threaded through 16-bit indices ended by -1.
#pragma once
#include <cstdint>

#include "render/geometry/maths_types.h"

constexpr int32_t kEffectCount = 100;

struct Effect {   // 36 bytes as stored
  Pose pose;
  int16_t room;
  int16_t object;   // effect kind, drawn through its object type
  int16_t next;     // room list or free list
  int16_t next_active;
  int16_t speed;
  int16_t fall_speed;
  int16_t frame;
  int16_t counter;
  int16_t shade;
};

extern Effect* Effects_Array;   // kEffectCount entries; null outside a level
extern int16_t free_effect_head;
extern int16_t active_effect_head;

void ResetEffectPool();
int16_t SpawnEffect(int16_t room);
void ReleaseEffect(int16_t effect_number);
void RelinkEffectToRoom(int16_t effect_number, int16_t room);

void ForgetEffectPool();   // no effect table, empty lists
void EffectsToProgramStart();
