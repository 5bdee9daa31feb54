/*
 * Keeps the effect table's three index lists. Each effect in use is on the active list through
 * next_active and on its room's list through next. Each free effect is on the free list through
 * next, so next serves one list at a time. SpawnEffect takes the free head, ReleaseEffect unlinks
 * both lists before reusing next, and ResetEffectPool needs Effects_Array pointing at kEffectCount
 * entries.
 */
#include "kernel/world/effects.h"

#include "kernel/world/level.h"

Effect* Effects_Array = nullptr;
int16_t free_effect_head = -1;
int16_t active_effect_head = -1;

namespace {

void unlink_from_room(int16_t effect_number) {
  const int16_t room = Effects_Array[effect_number].room;
  if (room < 0 || room >= room_count) return;
  // Walks link pointers, so the head or a next field is rewritten in place without a back link; an
  // effect not found leaves the list as it was.
  for (int16_t* link = &rooms[room].first_effect; *link != -1; link = &Effects_Array[*link].next) {
    if (*link == effect_number) {
      *link = Effects_Array[effect_number].next;
      return;
    }
  }
}

void link_to_room(int16_t effect_number, int16_t room) {
  Effect& effect = Effects_Array[effect_number];
  effect.room = room;
  effect.next = rooms[room].first_effect;
  rooms[room].first_effect = effect_number;
}

}   // namespace

void ForgetEffectPool() {
  Effects_Array = nullptr;
  free_effect_head = -1;
  active_effect_head = -1;
}

void EffectsToProgramStart() { ForgetEffectPool(); }

void ResetEffectPool() {
  free_effect_head = 0;
  active_effect_head = -1;
  // Entry 0 links to 1 and so on up to 99, which ends the list, so every effect starts free.
  for (int16_t e = 0; e < kEffectCount - 1; ++e) Effects_Array[e].next = int16_t(e + 1);
  Effects_Array[kEffectCount - 1].next = -1;
}

int16_t SpawnEffect(int16_t room) {
  const int16_t e = free_effect_head;
  // An empty free list gives -1.
  if (e == -1) return -1;
  Effect& effect = Effects_Array[e];
  free_effect_head = effect.next;
  // The room number is not range-checked here.
  link_to_room(e, room);
  effect.next_active = active_effect_head;
  active_effect_head = e;
  return e;
}

void ReleaseEffect(int16_t effect_number) {
  for (int16_t* link = &active_effect_head; *link != -1; link = &Effects_Array[*link].next_active) {
    if (*link == effect_number) {
      *link = Effects_Array[effect_number].next_active;
      break;
    }
  }
  // The room unlink must come before next is reused for the free list.
  unlink_from_room(effect_number);
  Effect& effect = Effects_Array[effect_number];
  effect.next = free_effect_head;
  free_effect_head = effect_number;
}

void RelinkEffectToRoom(int16_t effect_number, int16_t room) {
  unlink_from_room(effect_number);
  link_to_room(effect_number, room);
}
