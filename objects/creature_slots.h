// Creature slots and the path-search state of awake creatures.
//
// At most kCreatureSlotCount creatures think at once; each holds one slot, a
// CreatureData record with its attitude, head and turn values, goal point and
// its own path search (a LOT with one node per navigation box). Creatures
// without a slot are paused (ItemStatus invisible) and ask for one every
// frame; when all are taken a creature nearer the camera takes the slot of
// the farthest one.
#pragma once
#include <cstdint>

#include "kernel/world/player_record.h"   // LOT, LotNode

constexpr int32_t kCreatureSlotCount = 8;

enum Attitude : uint8_t {
  kAttitudeWander = 0,
  kAttitudeHunt = 1,
  kAttitudeFlee = 2,
  kAttitudeProwl = 3,
};

// The AI record of an awake creature. head_turn and neck_turn lie side by
// side: they are the extra bone rotations the model's bone chain reads.
struct CreatureData {
  int16_t head_turn = 0;      // head yaw relative to the body, -16384..16384
  int16_t neck_turn = 0;      // a second turn (neck or torso)
  int16_t turn_limit = 0;     // largest turn per frame handed to SteerCreature
  int16_t flags = 0;          // the control routine's own flag word
  int16_t item_number = -1;   // item bound to the slot, -1 free
  uint8_t attitude = kAttitudeWander;
  LOT search;
  int32_t goal_x = 0, goal_y = 0, goal_z = 0;   // where the creature steers to
};

extern CreatureData* creature_slots;    // kCreatureSlotCount records; null without a level
extern int32_t active_creature_count;   // slots in use, 0..8

// Takes the level's creature slots from the game pool (after the boxes).
void AllocateCreatureSlots();

// A path search's node array (one per box) from the game pool, reset; 1.
int32_t AllocateLot(LOT* search);
// Empties the open list and every node's via, stamp and next (the zone list
// stays).
void ResetLot(LOT* search);

// Gives the item a creature slot; 1 when it has one afterwards, 0 when it
// must stay paused. force: take a slot even from a nearer creature.
int32_t UnpauseBaddie(int16_t item_number, int32_t force);
// Binds the item to slot `slot` with a fresh search and zone list.
void FillCreatureSlot(int16_t item_number, int32_t slot);
// Frees the item's slot, when it holds one.
void ReleaseCreatureSlot(int16_t item_number);
// The item's box and its zone list (over both flip sets).
void BuildZoneBoxList(int16_t item_number);

// The item's AI record, or null (no slot, or not a creature).
CreatureData* CreatureOf(const struct Item* item);

// The five AI fields a savegame keeps of an awake creature.
struct CreatureSaveFields {
  int16_t head_turn = 0;
  int16_t neck_turn = 0;
  int16_t turn_limit = 0;
  int16_t creature_flags = 0;
  uint8_t attitude = 0;
};
// 1 and the fields when the item has an AI record; 0 when it has none (a
// creature that is not awake).
int32_t GetCreatureSaveFields(int16_t item_number, CreatureSaveFields* out);

// Program-start values: no slots.
void CreatureSlotsToProgramStart();
