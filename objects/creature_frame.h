// The steps every creature's control routine shares: taking its frame (and
// a slot when it was paused), thinking (observe, attitude, steering),
// hurting the player, and starting its death.
#pragma once
#include <cstdint>

#include "objects/creatures.h"

struct Item;

// Fills the frame of item `number`. A paused creature asks for a slot;
// false when it stays without one (or the item does not exist). The frame's
// data is null when the item holds no AI record.
bool BeginCreatureFrame(int16_t number, CreatureFrame* f);
// Observes the player, turns the head toward a player ahead, chooses the
// attitude and steers (with `limit`, or the record's turn limit when 0).
void ThinkCreature(CreatureFrame* f, int32_t violent, int16_t limit = 0);
// The player loses `damage` hit points and gets the hit bit.
void HurtPlayer(int32_t damage);
// Blood at the bite point, and the damage.
void BitePlayer(const Item* item, const BitePoint& point, int32_t damage);
// Starts animation `anim` of the item at its first frame (an animation the
// level does not hold is left alone).
void StartItemAnimation(Item* item, int32_t anim);
// The death animation: unless the creature is already in `state`, the
// animation first + offset and the current state `state`; no turn, head
// straight.
void StartCreatureDeath(CreatureFrame* f, int16_t state, int32_t offset);
