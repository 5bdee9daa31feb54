// Creature AI: zones, the box search, attitude and movement. A creature's
// control routine calls, each frame: ObservePlayer, ChooseAttitude (which
// ends by planning the next step), SteerCreature, its own state machine,
// TurnCreatureHead and MoveCreature.
#pragma once
#include <cstdint>

#include "kernel/world/collision_spheres.h"
#include "objects/creature_slots.h"

struct Item;

// What a creature knows of the player this frame.
struct CreatureView {
  int32_t zone = 0;          // zone of the creature's box
  int32_t player_zone = 0;   // zone of the player's box; | kZoneBlocked when blocked for it
  int64_t distance_sq = 0;   // squared horizontal distance, pivot point to the player
  int32_t ahead = 0;         // bearing within -16383..16383
  int32_t in_reach = 0;      // ahead and the player's y strictly within 256
  int16_t bearing = 0;       // heading to the player minus the creature's yaw
  int16_t facing = 0;        // heading to the player, minus a half turn, minus the player's yaw
};
constexpr int32_t kZoneBlocked = 0x4000;
// Zones of a sector without a box: outside every zone a level can hold, and
// different for the creature and the player, so that neither matches.
constexpr int32_t kNoZone = -0x10000;
constexpr int32_t kNoPlayerZone = -0x20000;

// PlanStep's results.
constexpr int32_t kStepOnWay = 1;
constexpr int32_t kStepLastBox = 0;
constexpr int32_t kStepCorner = 2;

// The zone tables (normal, flipped) a search uses: flyers the fly zones,
// step 256 the ground zones, others the second ground zones.
int16_t* const* ZoneTablesOf(const LOT& search);
// The zone of `box` for `search` in the current flip state; kNoZone for a
// box outside the level.
int32_t ZoneOf(const LOT& search, int32_t box);
// The box of the sector under the item's x and z in its own room's grid
// (no portal followed); -1 none.
int16_t ItemBoxOf(const Item& item);

void PrepareCreature(int16_t item_number);
void ObservePlayer(Item* item, CreatureView* view);
int32_t ChooseAttitude(Item* item, const CreatureView* view, int32_t violent);
int32_t RefreshBoxSearch(LOT* search, int32_t step_count);
int32_t ExpandBoxSearch(LOT* search, int32_t step_count);
void PickPointInBox(LOT* search, int32_t box);
int32_t IsUsableBox(const Item* item, int32_t zone, int32_t box);
int32_t IsAmbushBox(const Item* item, int32_t box);
int32_t IsRetreatBox(const Item* item, int32_t box);
int32_t PlanStep(Vector3* goal, const Item* item, LOT* search);
int32_t MoveCreature(int16_t item_number, int16_t turn, int16_t tilt);
int16_t SteerCreature(Item* item, int16_t maximum);
void LeanCreature(Item* item, int16_t tilt);
void TurnCreatureHead(Item* item, int16_t angle);
using SpawnRoutine = int16_t (*)(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room);
int16_t SpawnAtBitePoint(const Item* item, const BitePoint* bite, SpawnRoutine spawn);
int32_t TouchesOtherCreature(int16_t item_number);
int32_t IsBadGround(int32_t x, int32_t y, int32_t z, int32_t height, int32_t next_floor, int16_t* room,
                    const LOT* search);
