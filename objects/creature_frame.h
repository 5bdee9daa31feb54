// The pieces every creature control routine is made of: taking up the
// frame (a paused creature asks for its slot), observing and steering, the
// end of the frame (lean, head turn, move), hurting the player and the
// death animation. The creatures and the armed enemies share them.
#pragma once
#include <cstdint>

#include "objects/creatures.h"

struct Item;

namespace creature_frame {

// The item `n`, or null outside the table.
Item* item_at(int16_t n);
// A paused creature asks for a slot; false when it stays without one (or the
// item does not exist).
bool begin(int16_t number, CreatureFrame* f);
// Observe, choose the attitude and steer (with `limit`, or the record's
// turn limit when it is 0).
void think(CreatureFrame* f, int32_t violent, int16_t limit = 0);
// LeanCreature, TurnCreatureHead and MoveCreature with the frame's values.
void finish(CreatureFrame* f);

uint8_t attitude(const CreatureFrame& f);
void set_turn_limit(CreatureFrame* f, int16_t limit);
bool touching(const Item& item, uint32_t mask);
bool player_dead();
// The player's hit points -= damage, and her hit bit.
void hurt_player(int16_t damage);
// Blood at the bite point, and the damage.
void bite(const Item* item, const BitePoint& point, int16_t damage);

// Starts animation `anim` of the item at its first frame (an animation the
// level does not hold is left alone).
void start_anim(Item* item, int32_t anim);
int32_t first_anim(int16_t object);
// The death animation: unless the creature is already in `state`, the
// animation first + offset and the current state `state`; turn and head 0.
void die(CreatureFrame* f, int16_t state, int32_t offset);
// Changes the item into another form of the same creature.
void change_form(Item* item, int16_t object, int32_t anim_offset = 0);

int32_t water_surface(const Item& item);
int32_t floor_height_at(Item* item);
void animate_body(int16_t number, Item* item);
bool within(int16_t angle, int32_t half);

}   // namespace creature_frame
