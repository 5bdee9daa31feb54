// Creature slots and the path-search state of awake creatures.
#pragma once

// Takes the level's creature slots from the game pool.
void AllocateCreatureSlots();

#include <cstdint>

// One navigation box's entry in a path search.
struct LotNode {
  int16_t via;         // next box toward the target box, -1 none
  uint16_t stamp;      // search number; bit 15: reached only through blocked boxes
  int16_t next;        // next box on the open list, -1 none
  int16_t zone_box;    // entry of the zone list
};

// Path-search state of a creature, and of the water current that carries
// the player.
struct LOT {
  LotNode* nodes = nullptr;   // one per box
  int16_t head = -1;
  int16_t tail = -1;
  uint16_t search_stamp = 0;
  uint16_t blocked_mask = 0;
  int16_t step = 0;
  int16_t drop = 0;
  int16_t fly = 0;
  int16_t zone_count = 0;
  int16_t target_box = -1;
  int16_t required_box = -1;
  int32_t target_x = 0, target_y = 0, target_z = 0;
};

// A path search's node array (one per box) from the game pool, reset; 1.
int32_t AllocateLot(LOT* search);

// Gives the item a creature slot; 1 when it has one afterwards, 0 when it
// must stay paused. force: take a slot even from a nearer creature.
int32_t UnpauseBaddie(int16_t item_number, int32_t force);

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
